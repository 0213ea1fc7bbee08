#include "gallery/gallery_index_rules.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "base/ascii.h"
#include "bundle/names/kind_names.h"
#include "base/unicode.h"
#include "gallery/based_on_form.h"
#include "gallery/semantic_version.h"
#include "json/record.h"
#include "net/http_post/web_address.h"

namespace tandra {
namespace {

using CheckResult = std::expected<void, GalleryError>;

std::unexpected<GalleryError> unusable(std::string text) {
    return std::unexpected<GalleryError>(GalleryUnusable{std::move(text)});
}

std::unexpected<GalleryError> not_https(std::string_view address) {
    return std::unexpected<GalleryError>(GalleryNotHttps{std::string(address)});
}

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

bool is_https_address(std::string_view address) {
    return address.size() >= 8 && address.starts_with("https://");
}

bool is_id_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string in_typographic_quotes(std::string_view text) {
    return "\u201c" + std::string(text) + "\u201d";
}

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

CheckResult check_asset(const Asset& asset, std::string_view label) {
    if (!is_allowed_gallery_address(asset.url)) {
        return not_https(asset.url);
    }
    if (!is_lower_hex_64(asset.sha256)) {
        return unusable(std::string(label) + " has no proper checksum");
    }
    if (asset.size == 0) {
        return unusable(std::string(label) + " has no size");
    }
    return {};
}

CheckResult check_versions(const GalleryItem& item, const std::string& label) {
    std::optional<ParsedSemver> previous;
    for (const GalleryItemVersion& version : item.versions) {
        const auto parsed = read_semantic_version(version.version);
        if (!parsed) {
            return unusable(label + ": " + in_quotes(version.version) + " isn't a version");
        }
        if (previous && semver_precedence(*parsed, *previous) >= 0) {
            return unusable(label + ": its versions aren't newest first");
        }
        previous = parsed;
        const std::string version_label = label + " " + version.version;
        if (auto checked = check_asset(version.bundle, version_label); !checked) {
            return checked;
        }
        if (version.min_studio && !is_blank(*version.min_studio) &&
            !read_semantic_version(*version.min_studio)) {
            return unusable(version_label + ": " + in_quotes(*version.min_studio) +
                            " isn't a Studio version");
        }
    }
    return {};
}

CheckResult check_artwork(const GalleryArt& art, const std::string& label) {
    const std::string artwork_label = label + "'s artwork";
    for (const std::optional<Asset>* picture : {&art.icon, &art.icon_on_light, &art.cover}) {
        if (*picture) {
            if (auto checked = check_asset(**picture, artwork_label); !checked) {
                return checked;
            }
        }
    }
    for (const GalleryScreenshot& shot : art.screenshots) {
        if (auto checked = check_asset(shot.asset, artwork_label); !checked) {
            return checked;
        }
    }
    return {};
}

CheckResult check_item(const GalleryItem& item, std::unordered_set<std::string_view>& seen_ids) {
    const std::string label = in_typographic_quotes(item.name);
    if (!is_reverse_dns_id(item.id)) {
        return unusable(label + " has an id that isn't reverse-DNS (" + item.id + ")");
    }
    if (!seen_ids.insert(item.id).second) {
        return unusable(label + " is listed twice");
    }
    if (is_blank(item.name) || is_blank(item.summary)) {
        return unusable(label + " has no name or summary");
    }
    if (item.versions.empty()) {
        return unusable(label + " has no versions");
    }
    if (auto checked = check_versions(item, label); !checked) {
        return checked;
    }
    if (auto checked = check_artwork(item.art, label); !checked) {
        return checked;
    }
    if (item.theme) {
        if (item.category != GalleryCategory::themes) {
            return unusable(label + " has theme facts but isn't a theme");
        }
        if (!bundle::is_theme_id(item.theme->id)) {
            return unusable(label + ": theme id " + in_quotes(item.theme->id));
        }
        if (item.theme->based_on) {
            const auto normal = normalise_based_on(*item.theme->based_on);
            if (!normal || *normal != *item.theme->based_on) {
                return unusable(label + ": what it's based on isn't a theme's id and name");
            }
        }
    } else if (item.category == GalleryCategory::themes) {
        return unusable(label + " is a theme without its theme facts");
    }
    if (!item.publisher.first_party &&
        !(item.publisher.key && is_lower_hex_64(*item.publisher.key))) {
        return unusable(label + " is a third party's without their signing key");
    }
    if (item.homepage && !is_https_address(*item.homepage)) {
        return not_https(*item.homepage);
    }
    return {};
}

CheckResult check_creators(const std::vector<GalleryPublisherProfile>& creators) {
    std::unordered_set<std::string> seen_keys;
    for (const GalleryPublisherProfile& creator : creators) {
        const std::string label = "the creator " + in_typographic_quotes(creator.name);
        if (is_blank(creator.name)) {
            return unusable("a creator has no name");
        }
        if (!creator.first_party && !(creator.key && is_lower_hex_64(*creator.key))) {
            return unusable(label + " has no signing key");
        }
        // A first-party creator counts with an empty key, so there is one at most.
        const std::string key = creator.first_party ? std::string() : ascii_lowered(*creator.key);
        if (!seen_keys.insert(key).second) {
            return unusable(label + " is listed twice");
        }
        if (creator.website && !is_https_address(*creator.website)) {
            return not_https(*creator.website);
        }
        for (const std::optional<Asset>* picture : {&creator.logo, &creator.banner}) {
            if (*picture) {
                if (auto checked = check_asset(**picture, label + "'s artwork"); !checked) {
                    return checked;
                }
            }
        }
    }
    return {};
}

}  // namespace

bool is_allowed_gallery_address(std::string_view address) {
    return is_https_or_this_machine(address);
}

bool is_reverse_dns_id(std::string_view id) {
    if (id.size() > 128) {
        return false;
    }
    size_t parts = 0;
    while (true) {
        const size_t dot = id.find('.');
        const std::string_view part = id.substr(0, dot);
        if (part.empty() || !std::ranges::all_of(part, is_id_character)) {
            return false;
        }
        ++parts;
        if (dot == std::string_view::npos) {
            return parts >= 3;
        }
        id.remove_prefix(dot + 1);
    }
}

bool is_lower_hex_64(std::string_view text) {
    return text.size() == 64 && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::expected<void, GalleryError> check_index(const GalleryIndex& index) {
    if (index.schema != 1) {
        return unusable("schema " + std::to_string(index.schema) +
                        " (this Studio reads 1): a newer Studio is needed to read it");
    }
    if (index.product != "tandra-gallery") {
        return unusable("it's for " + in_quotes(index.product) + ", not the Tandra gallery");
    }
    if (!is_https_address(index.submit_url)) {
        return not_https(index.submit_url);
    }
    std::unordered_set<std::string_view> item_ids;
    for (const GalleryItem& item : index.items) {
        if (auto checked = check_item(item, item_ids); !checked) {
            return checked;
        }
    }
    for (const GalleryCollection& collection : index.collections) {
        for (const std::string& id : collection.items) {
            if (!item_ids.contains(id)) {
                return unusable("the collection " + in_typographic_quotes(collection.title) +
                                " names " + id + ", which isn't listed");
            }
        }
    }
    if (auto checked = check_creators(index.publishers); !checked) {
        return checked;
    }
    for (const GalleryRevocation& revocation : index.revoked) {
        for (const std::string& digest : revocation.sha256) {
            if (!is_lower_hex_64(digest)) {
                return unusable("a revocation has a bad checksum (" + digest + ")");
            }
        }
    }
    return {};
}

std::expected<GalleryIndex, GalleryError> open_index(
    std::string_view bytes, std::span<const Ed25519PublicKey> trusted_keys) {
    auto manifest = verify_release_envelope(bytes, trusted_keys, gallery_index_domain);
    if (!manifest) {
        return std::unexpected(envelope_error(manifest.error()));
    }
    auto index = json::read_text<GalleryIndex>(*manifest);
    if (!index) {
        return unusable("signed, but unreadable: " + index.error().text());
    }
    if (auto checked = check_index(*index); !checked) {
        return std::unexpected(std::move(checked).error());
    }
    return std::move(*index);
}

}  // namespace tandra
