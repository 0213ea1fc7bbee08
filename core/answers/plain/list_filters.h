#pragma once
// The list rules beside the name orders (answers/plain/entry_orders.h): sorting a list of entries
// stably by their names' case-insensitive order, the two-text search filter, and the test that
// tells a scene-collection folder from any other folder, with the listing remote clients get.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/unicode.h"

namespace tandra {

// Sorts `entries` stably by the name `name_of` gives each, in `name_before`'s order (full Unicode
// lower case, then bytes), each name's key made once.
template <typename T, typename NameOf>
void sort_by_name(std::vector<T>& entries, NameOf name_of) {
    std::vector<std::pair<std::string, T>> keyed;
    keyed.reserve(entries.size());
    for (T& entry : entries) {
        std::string key = to_lower(std::invoke(name_of, std::as_const(entry)));
        keyed.emplace_back(std::move(key), std::move(entry));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.clear();
    for (auto& [key, entry] : keyed) entries.push_back(std::move(entry));
}

// The two-text search: an empty search keeps everything; else the first text's lower-case form,
// or else the second's, must hold `search` (given already lower-cased by the caller).
bool search_keeps(std::string_view search, std::string_view first, std::string_view second);

// Whether `folder` holds a regular file "collection.json" (links followed to the file). A
// folder, a broken link, a missing file or an error reading its attributes: not a collection.
bool is_collection_folder(const std::filesystem::path& folder);

// The folders in `collections` that are scene collections, in `file_name_before`'s order; none
// when the folder cannot be read.
std::vector<std::filesystem::path> collection_folders(const std::filesystem::path& collections);

}  // namespace tandra
