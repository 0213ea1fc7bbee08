#include "gallery/gallery_refresh.h"

#include <charconv>
#include <string>

#include "base/file_text.h"
#include "gallery/gallery_fetch.h"
#include "gallery/gallery_index_rules.h"
#include "gallery/gallery_lookups.h"

namespace tandra {

uint64_t read_stored_sequence(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return 0;
    }
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return 0;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::expected<GalleryIndex, GalleryError> refresh_index(const GalleryClient& client) {
    auto bytes = gallery_fetch(client, client.index_url(), gallery_index_limit);
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    auto index = open_index(*bytes, client.trusted_keys());
    if (!index) {
        return std::unexpected(std::move(index.error()));
    }
    if (const auto stored = read_file_text(client.cache_folder() / "sequence")) {
        const uint64_t seen = read_stored_sequence(*stored);
        if (index->sequence < seen) {
            return std::unexpected(GalleryRollback{index->sequence, seen});
        }
    }
    if (auto saved = save_to_cache(client.cache_folder() / "index.json", *bytes); !saved) {
        return std::unexpected(std::move(saved.error()));
    }
    if (auto saved =
            save_to_cache(client.cache_folder() / "sequence", std::to_string(index->sequence));
        !saved) {
        return std::unexpected(std::move(saved.error()));
    }
    return std::move(*index);
}

uint64_t bundle_limit(GalleryCategory category) {
    switch (category) {
        case GalleryCategory::themes:
            return 20971520;
        case GalleryCategory::plugins:
        case GalleryCategory::extensions:
            return 2147483648;
        case GalleryCategory::overlays:
        case GalleryCategory::presets:
            break;
    }
    return 68719476736;
}

std::expected<std::filesystem::path, GalleryError> fetch_bundle(
    const GalleryClient& client, const GalleryIndex& index, const GalleryItem& item,
    std::optional<std::string_view> version) {
    const GalleryItemVersion* chosen = nullptr;
    if (version) {
        chosen = find_version(item, *version);
        if (chosen == nullptr) {
            return std::unexpected(GalleryNotInGallery{item.name + " " + std::string(*version)});
        }
    } else if (!item.versions.empty()) {
        chosen = &item.versions.front();
    } else {
        return std::unexpected(GalleryNotInGallery{item.name});
    }
    if (const GalleryRevocation* revoked =
            find_revocation(index, item.id, std::string_view(chosen->version),
                            std::string_view(chosen->bundle.sha256))) {
        return std::unexpected(GalleryWithdrawn{item.name, revoked->reason});
    }
    const std::filesystem::path target = client.cache_folder() / "bundles" / chosen->bundle.sha256 /
                                         download_file_name(chosen->bundle.url);
    return fetch_asset(client, chosen->bundle, target, bundle_limit(item.category));
}

}  // namespace tandra
