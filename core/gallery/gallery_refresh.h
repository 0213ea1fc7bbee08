#pragma once
// Fetching the newest gallery index into the cache, refused when it is older than one already
// accepted, and fetching an item's package file into the cache, refused when it is withdrawn.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "gallery/gallery_client.h"
#include "gallery/gallery_error.h"
#include "gallery/gallery_index.h"

namespace tandra {

// The stored sequence text as a number: trimmed, an optional leading '+', decimal digits;
// anything else (empty, '-', other characters, overflow) is 0.
uint64_t read_stored_sequence(std::string_view text);

// Fetches, opens and checks the index; an older sequence than the stored one is `Rollback`.
// Only an accepted index is written ("index.json" as fetched, then "sequence").
std::expected<GalleryIndex, GalleryError> refresh_index(const GalleryClient& client);

// The byte limit of a package file of the category.
uint64_t bundle_limit(GalleryCategory category);

// The package of the version (the newest without one) in "bundles/<sha256>/<file name>".
std::expected<std::filesystem::path, GalleryError> fetch_bundle(
    const GalleryClient& client, const GalleryIndex& index, const GalleryItem& item,
    std::optional<std::string_view> version);

}  // namespace tandra
