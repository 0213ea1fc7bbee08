#pragma once
// What the core looks up in an opened gallery index. Every look-up only reads the index and
// answers with a pointer into it (nullptr for none); ids and version texts compare exactly.

#include <optional>
#include <string_view>

#include "gallery/gallery_index.h"

namespace tandra {

// The first item with exactly this id.
const GalleryItem* find_item(const GalleryIndex& index, std::string_view id);

// The first version whose text equals `version` exactly ("v1.0.0" does not find "1.0.0").
const GalleryItemVersion* find_version(const GalleryItem& item, std::string_view version);

// The first revocation that applies: one listing `digest` (ignoring ASCII case), whatever its
// item; or one of item `id` that withdraws every version or lists `version`.
const GalleryRevocation* find_revocation(const GalleryIndex& index, std::string_view id,
                                         std::optional<std::string_view> version,
                                         std::optional<std::string_view> digest);

// Whether the running studio is at least the version's "min_studio". A blank one, and a studio
// version that is no semantic version (a nightly build), suit; an unreadable "min_studio" does
// not.
bool supports_studio(const GalleryItemVersion& version, std::string_view studio_version);

}  // namespace tandra
