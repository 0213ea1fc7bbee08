#include "control/host/collection_list.h"

#include <algorithm>
#include <system_error>

namespace tandra {
namespace {

// A regular "collection.json" of its own: not a folder, not a link.
bool holds_collection_file(const std::filesystem::path& folder) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(folder / "collection.json", error);
    return !error && std::filesystem::is_regular_file(status);
}

std::vector<std::filesystem::path> collection_folders_in(const std::filesystem::path& place) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(place, error);
    if (error) {
        return found;
    }
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            break;
        }
        if (holds_collection_file(it->path())) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Compared component by component: redundant and trailing separators do not count.
std::filesystem::path normal_path(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) {
        normal = normal.parent_path();
    }
    return normal;
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    return normal_path(a) == normal_path(b);
}

}  // namespace

std::vector<CollectionFolder> list_collection_folders(
    const std::filesystem::path& collections, const std::optional<std::filesystem::path>& open) {
    std::vector<std::filesystem::path> places{collections};
    if (open && normal_path(*open).has_parent_path()) {
        places.push_back(normal_path(*open).parent_path());
    }
    std::vector<std::filesystem::path> paths;
    for (const std::filesystem::path& place : places) {
        for (std::filesystem::path& path : collection_folders_in(place)) {
            const bool listed = std::any_of(paths.begin(), paths.end(),
                                            [&](const auto& seen) { return same_path(seen, path); });
            if (!listed) {
                paths.push_back(std::move(path));
            }
        }
    }
    if (open && std::none_of(paths.begin(), paths.end(),
                             [&](const auto& seen) { return same_path(seen, *open); })) {
        paths.insert(paths.begin(), *open);
    }
    std::vector<CollectionFolder> entries;
    for (const std::filesystem::path& path : paths) {
        CollectionFolder entry;
        entry.folder_name = normal_path(path).filename().string();
        entry.display_name = entry.folder_name == "default" ? "Default collection" : entry.folder_name;
        entry.open = open && same_path(path, *open);
        entry.path = path;
        const auto named = std::find_if(entries.begin(), entries.end(), [&](const auto& seen) {
            return seen.folder_name == entry.folder_name;
        });
        if (named == entries.end()) {
            entries.push_back(std::move(entry));
        } else if (entry.open) {
            *named = std::move(entry);
        }
    }
    return entries;
}

}  // namespace tandra
