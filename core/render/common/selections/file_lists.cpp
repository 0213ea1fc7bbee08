#include "render/common/selections/file_lists.h"

namespace tandra::render {

namespace {

// 1970-01-01 in 100-nanosecond units since 1601-01-01.
constexpr uint64_t unix_epoch_file_time = 116444736000000000;

}  // namespace

std::vector<std::string> file_list_paths(const json::Value& setting) {
    std::vector<std::string> paths;
    const json::Array* items = setting.if_array();
    if (items == nullptr) {
        return paths;
    }
    for (const json::Value& item : *items) {
        if (const std::string* path = item.if_string()) {
            if (!path->empty()) {
                paths.push_back(*path);
            }
            continue;
        }
        if (!item.is_object()) {
            continue;
        }
        const json::Value* hidden = item.find("hidden");
        if (hidden != nullptr && hidden->if_bool() != nullptr && *hidden->if_bool()) {
            continue;
        }
        const json::Value* value = item.find("value");
        if (value != nullptr && value->if_string() != nullptr && !value->if_string()->empty()) {
            paths.push_back(*value->if_string());
        }
    }
    return paths;
}

int64_t file_time_to_unix_ms(std::optional<uint64_t> file_time) {
    if (!file_time || *file_time < unix_epoch_file_time) {
        return 0;
    }
    return static_cast<int64_t>((*file_time - unix_epoch_file_time) / 10000);
}

std::vector<ClipFile> clip_wall_folder_files(std::span<const FolderEntry> entries) {
    std::vector<ClipFile> files;
    files.reserve(entries.size());
    for (const FolderEntry& entry : entries) {
        files.push_back({entry.path, file_time_to_unix_ms(entry.file_time)});
    }
    return files;
}

}  // namespace tandra::render
