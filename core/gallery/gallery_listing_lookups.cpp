#include "gallery/gallery_listing_lookups.h"

#include "gallery/gallery_client.h"
#include "gallery/gallery_lookups.h"

namespace tandra {
namespace {

std::vector<std::string> version_texts(const GalleryItem& item) {
    std::vector<std::string> versions;
    for (const GalleryItemVersion& version : item.versions) {
        versions.push_back(version.version);
    }
    return versions;
}

}  // namespace

std::optional<json::Value> listing_current(std::string_view item_id) {
    const auto index = cached_gallery_index();
    const GalleryItem* item = index ? find_item(*index, item_id) : nullptr;
    if (item == nullptr) {
        return std::nullopt;
    }
    json::Object listing;
    listing.emplace("summary", item->summary);
    listing.emplace("description", item->description);
    json::Array tags;
    for (const std::string& tag : item->tags) {
        tags.emplace_back(tag);
    }
    listing.emplace("tags", std::move(tags));
    return json::Value(std::move(listing));
}

std::optional<std::vector<std::string>> listed_versions(std::string_view item_id) {
    const auto index = cached_gallery_index();
    if (!index) {
        return std::nullopt;
    }
    const GalleryItem* item = find_item(*index, item_id);
    return item ? version_texts(*item) : std::vector<std::string>();
}

std::expected<std::vector<std::string>, std::string> listed_versions_for_listing(
    std::string_view item_id) {
    const auto client = gallery_client();
    if (!client) {
        return std::unexpected(client.error());
    }
    const auto index = read_cached_gallery_index(**client);
    if (!index) {
        return std::unexpected(
            std::string("Open the Gallery first so Studio can check the versions already listed."));
    }
    const GalleryItem* item = find_item(*index, item_id);
    if (item == nullptr) {
        return std::unexpected(std::string("That item isn't in the gallery. Check its listed ID."));
    }
    return version_texts(*item);
}

std::optional<std::string> plugin_revocation_reason(std::string_view plugin_id,
                                                    std::string_view version,
                                                    std::string_view library_sha256) {
    const auto index = cached_gallery_index();
    if (!index) {
        return std::nullopt;
    }
    const GalleryRevocation* revocation =
        find_revocation(*index, plugin_id, version, library_sha256);
    return revocation ? std::optional<std::string>(revocation->reason) : std::nullopt;
}

}  // namespace tandra
