#pragma once
// The scene collections remote clients can list and open: the folders that hold a
// "collection.json" in the collections folder and beside the open collection.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tandra {

struct CollectionFolder {
    std::string folder_name;
    // "Default collection" for the folder "default", else the folder name.
    std::string display_name;
    bool open = false;
    std::filesystem::path path;
};

// The collections folder's collections in path order, then those beside the open collection
// (none twice); the open one is listed first when neither place holds it. Of two folders with
// one name only the first is kept, unless the other is the open one, which takes its place.
// Unreadable folders add nothing.
std::vector<CollectionFolder> list_collection_folders(
    const std::filesystem::path& collections, const std::optional<std::filesystem::path>& open);

}  // namespace tandra
