#include "lists/name_order.h"

#include <optional>
#include <system_error>

#include "base/unicode.h"

namespace tandra {

std::string list_name_key(std::string_view name) { return to_lower(name); }

bool name_before(std::string_view a, std::string_view b) {
    // std::string compares as unsigned bytes (char_traits<char>::lt), a proper prefix first.
    return list_name_key(a) < list_name_key(b);
}

bool search_keeps(std::string_view search, std::string_view first, std::string_view second) {
    if (search.empty()) return true;
    return list_name_key(first).find(search) != std::string::npos ||
           list_name_key(second).find(search) != std::string::npos;
}

bool is_collection_folder(const std::filesystem::path& folder) {
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(folder / "collection.json", error);
    return !error && regular;
}

std::string folder_name(const std::filesystem::path& folder) {
    std::filesystem::path last = folder.filename();
    if (last.empty() && folder.has_relative_path()) {
        last = folder.parent_path().filename();  // "a/b/": the name of b
    }
    const std::string bytes = last.string();
    std::string text;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) append_utf8(text, *c);
    return text;
}

std::vector<std::filesystem::path> collection_folders(const std::filesystem::path& collections) {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    std::filesystem::directory_iterator entries(collections, error);
    if (error) return folders;
    for (const auto& entry : entries) {
        if (is_collection_folder(entry.path())) folders.push_back(entry.path());
    }
    sort_by_name(folders, [](const std::filesystem::path& path) { return folder_name(path); });
    return folders;
}

}  // namespace tandra
