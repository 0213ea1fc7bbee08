#include "gallery/gallery_lookups.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/unicode.h"
#include "gallery/semantic_version.h"

namespace tandra {

const GalleryItem* find_item(const GalleryIndex& index, std::string_view id) {
    const auto found =
        std::ranges::find_if(index.items, [&](const GalleryItem& item) { return item.id == id; });
    return found == index.items.end() ? nullptr : &*found;
}

const GalleryItemVersion* find_version(const GalleryItem& item, std::string_view version) {
    const auto found = std::ranges::find_if(
        item.versions, [&](const GalleryItemVersion& v) { return v.version == version; });
    return found == item.versions.end() ? nullptr : &*found;
}

const GalleryRevocation* find_revocation(const GalleryIndex& index, std::string_view id,
                                         std::optional<std::string_view> version,
                                         std::optional<std::string_view> digest) {
    for (const GalleryRevocation& revocation : index.revoked) {
        if (digest && std::ranges::any_of(revocation.sha256, [&](const std::string& listed) {
                return equal_ignoring_ascii_case(listed, *digest);
            })) {
            return &revocation;
        }
        if (revocation.id == id && (revocation.versions.empty() ||
                                    (version && std::ranges::find(revocation.versions, *version) !=
                                                    revocation.versions.end()))) {
            return &revocation;
        }
    }
    return nullptr;
}

bool supports_studio(const GalleryItemVersion& version, std::string_view studio_version) {
    if (!version.min_studio || trim_white_space(*version.min_studio).empty()) {
        return true;
    }
    const auto oldest = read_semantic_version(*version.min_studio);
    if (!oldest) {
        return false;
    }
    const auto studio = read_semantic_version(studio_version);
    return !studio || semver_precedence(*studio, *oldest) >= 0;
}

}  // namespace tandra
