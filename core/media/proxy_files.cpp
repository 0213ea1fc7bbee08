#include "media/proxy_files.h"

#include <string>
#include <system_error>

#include "base/unicode.h"

namespace tandra {
namespace {

bool is_mkv_name(const std::string& name) {
    if (name == ".." || !is_valid_utf8(name)) {
        return false;
    }
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot != 0 &&
           name.compare(dot + 1, std::string::npos, "mkv") == 0;
}

}  // namespace

std::optional<ProxyFile> proxy_file_record(const std::filesystem::directory_entry& entry) {
    std::error_code metadata;
    const auto modified = entry.last_write_time(metadata);
    if (metadata) {
        return std::nullopt;
    }
    const uintmax_t size = entry.file_size(metadata);
    if (metadata) {
        return std::nullopt;
    }
    return ProxyFile{modified, static_cast<uint64_t>(size), entry.path()};
}

std::optional<ProxyFile> proxy_entry_if_mkv(const std::filesystem::directory_entry& entry) {
    if (!is_mkv_name(entry.path().filename().string())) {
        return std::nullopt;
    }
    return proxy_file_record(entry);
}

std::vector<ProxyFile> list_mkv_files(std::filesystem::directory_iterator listing) {
    std::vector<ProxyFile> files;
    std::error_code error;
    for (; listing != std::filesystem::directory_iterator(); listing.increment(error)) {
        if (error) {
            break;  // the listing cannot go past an entry it failed to read
        }
        if (std::optional<ProxyFile> file = proxy_entry_if_mkv(*listing)) {
            files.push_back(std::move(*file));
        }
    }
    return files;
}

}  // namespace tandra
