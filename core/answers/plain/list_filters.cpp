#include "answers/plain/list_filters.h"

#include <system_error>

#include "answers/plain/entry_orders.h"

namespace tandra {

bool search_keeps(std::string_view search, std::string_view first, std::string_view second) {
    if (search.empty()) return true;
    return to_lower(first).find(search) != std::string::npos ||
           to_lower(second).find(search) != std::string::npos;
}

bool is_collection_folder(const std::filesystem::path& folder) {
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(folder / "collection.json", error);
    return !error && regular;
}

std::vector<std::filesystem::path> collection_folders(const std::filesystem::path& collections) {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    std::filesystem::directory_iterator entries(collections, error);
    if (error) return folders;
    for (const auto& entry : entries) {
        if (is_collection_folder(entry.path())) folders.push_back(entry.path());
    }
    std::stable_sort(folders.begin(), folders.end(), file_name_before);
    return folders;
}

}  // namespace tandra
