#pragma once
// The case-insensitive order of names the core's lists share (transition shaders, sources, the
// scene-collection folders remote clients see, raid targets after their viewers): names compare
// by their full Unicode lower-case forms, byte by byte, a proper prefix first; lists are sorted
// stably, so names of equal keys keep their owner's order.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra {

// The name's full Unicode lower-case form.
std::string list_name_key(std::string_view name);

// Whether `a` goes before `b`.
bool name_before(std::string_view a, std::string_view b);

// Sorts `entries` stably by the name `name_of` gives each.
template <typename T, typename NameOf>
void sort_by_name(std::vector<T>& entries, NameOf name_of) {
    std::vector<std::pair<std::string, T>> keyed;
    keyed.reserve(entries.size());
    for (T& entry : entries) {
        std::string key = list_name_key(std::invoke(name_of, std::as_const(entry)));
        keyed.emplace_back(std::move(key), std::move(entry));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.clear();
    for (auto& [key, entry] : keyed) entries.push_back(std::move(entry));
}

// The two-text search: an empty search keeps everything; else the first text's key, or else
// the second's, must hold `search` (given already lower-cased by the caller).
bool search_keeps(std::string_view search, std::string_view first, std::string_view second);

// Whether `folder` holds a regular file "collection.json" (links followed to the file). A
// folder, a broken link, a missing file or an error reading its attributes: not a collection.
bool is_collection_folder(const std::filesystem::path& folder);

// The folder's last path component as text, bytes that are not valid UTF-8 as U+FFFD; a root
// gives the empty name.
std::string folder_name(const std::filesystem::path& folder);

// The folders in `collections` that are scene collections, in the case-insensitive order of
// their names; none when the folder cannot be read.
std::vector<std::filesystem::path> collection_folders(const std::filesystem::path& collections);

}  // namespace tandra
