#pragma once
// One scene collection a backup holds: its folder, its file and whether it was the open one.

#include <concepts>
#include <expected>
#include <string>
#include <vector>

#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"

namespace tandra::bundle {

struct CollectionEntry {
    std::string folder;
    std::string file;
    bool open = false;

    friend bool operator==(const CollectionEntry&, const CollectionEntry&) = default;
};

template <std::same_as<CollectionEntry> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("CollectionEntry", json::required("folder", &Self::folder),
                        json::required("file", &Self::file), json::defaulted("open", &Self::open));
}

// The member "collections" of "backup.json".
std::expected<std::vector<CollectionEntry>, json::ReadError> read_collection_entries(
    const json::Value& value);

}  // namespace tandra::bundle
