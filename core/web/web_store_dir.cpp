#include "web/web_store_dir.h"

#include <mutex>

#include "base/unicode.h"

namespace tandra::web {
namespace {

struct StoreDir {
    std::mutex lock;  // "store dir"
    std::optional<std::filesystem::path> folder;
};

StoreDir& store_dir() {
    static StoreDir the_dir;
    return the_dir;
}

}  // namespace

std::optional<std::filesystem::path> web_store_dir_from(std::optional<std::string_view> text) {
    if (!text || !is_valid_utf8(*text)) {
        return std::nullopt;
    }
    std::filesystem::path folder(*text);
    if (folder.empty() || !folder.is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

void set_web_store_dir(std::optional<std::string_view> text) {
    std::optional<std::filesystem::path> folder = web_store_dir_from(text);
    StoreDir& dir = store_dir();
    std::lock_guard guard(dir.lock);
    dir.folder = std::move(folder);
}

std::optional<std::filesystem::path> get_web_store_dir() {
    StoreDir& dir = store_dir();
    std::lock_guard guard(dir.lock);
    return dir.folder;
}

}  // namespace tandra::web
