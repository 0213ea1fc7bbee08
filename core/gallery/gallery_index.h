#pragma once
// The gallery's catalogue as the signed index carries it: the items on offer with their versions,
// package files and artwork, the collections that group them, their creators and the entries the
// gallery has withdrawn. Members the studio only hands on to the front end are kept as JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answers/parsed/small_records.h"
#include "answers/replies/pairing.h"
#include "bundle/records/documents/theme_facts.h"
#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

enum class GalleryCategory : uint8_t { themes, plugins, extensions, overlays, presets };

template <std::same_as<GalleryCategory> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("GalleryCategory", "themes", "plugins", "extensions", "overlays",
                                 "presets");
}

// A picture of an item: the asset's members beside the caption in one object.
struct GalleryScreenshot {
    Asset asset;
    std::string caption;
    friend bool operator==(const GalleryScreenshot&, const GalleryScreenshot&) = default;
};

template <std::same_as<GalleryScreenshot> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Screenshot", json::spread(&Self::asset),
                        json::defaulted("caption", &Self::caption));
}

struct GalleryArt {
    std::optional<Asset> icon;
    std::optional<Asset> icon_on_light;
    std::optional<Asset> cover;
    std::vector<GalleryScreenshot> screenshots;
    friend bool operator==(const GalleryArt&, const GalleryArt&) = default;
};

template <std::same_as<GalleryArt> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Art", json::optional_defaulted("icon", &Self::icon),
                        json::optional_defaulted("icon_on_light", &Self::icon_on_light),
                        json::optional_defaulted("cover", &Self::cover),
                        json::defaulted("screenshots", &Self::screenshots));
}

// Who publishes an item: a first-party item is the gallery's own; any other carries its
// creator's signing key.
struct GalleryPublisher {
    std::string name;
    bool first_party = false;
    std::optional<std::string> key;
    friend bool operator==(const GalleryPublisher&, const GalleryPublisher&) = default;
};

template <std::same_as<GalleryPublisher> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Publisher", json::required("name", &Self::name),
                        json::defaulted("first_party", &Self::first_party),
                        json::optional_defaulted("key", &Self::key));
}

// A gallery item that is a theme says what theme it is.
using GalleryThemeFacts = bundle::ThemeFacts;

struct GalleryItemVersion {
    std::string version;  // a semantic version, as written
    std::string date;     // as the publisher wrote it, never read
    std::string notes;
    std::optional<std::string> min_studio;  // the oldest studio that can use it
    bool beta = false;
    Asset bundle;  // the package file
    json::Value hardware;  // null: the version states no hardware needs
    friend bool operator==(const GalleryItemVersion&, const GalleryItemVersion&) = default;
};

inline constexpr auto when_null = [](const json::Value& value) { return value.is_null(); };

template <std::same_as<GalleryItemVersion> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "ItemVersion", json::required("version", &Self::version),
        json::required("date", &Self::date), json::defaulted("notes", &Self::notes),
        json::optional_defaulted("min_studio", &Self::min_studio).omit_when(json::when_none),
        json::defaulted("beta", &Self::beta).omit_when(json::when_false),
        json::required("bundle", &Self::bundle),
        json::defaulted("hardware", &Self::hardware).omit_when(when_null));
}

struct GalleryItem {
    std::string id;  // reverse-DNS, unique within the index
    GalleryCategory category = GalleryCategory::themes;
    std::string name;
    std::string summary;
    std::string description;
    GalleryPublisher publisher;
    std::optional<GalleryThemeFacts> theme;
    GalleryArt art;
    std::vector<std::string> permissions;
    std::string license;
    std::vector<std::string> tags;
    std::optional<std::string> homepage;
    std::vector<GalleryItemVersion> versions;  // newest first
    friend bool operator==(const GalleryItem&, const GalleryItem&) = default;
};

template <std::same_as<GalleryItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Item", json::required("id", &Self::id), json::required("category", &Self::category),
        json::required("name", &Self::name), json::required("summary", &Self::summary),
        json::defaulted("description", &Self::description),
        json::required("publisher", &Self::publisher),
        json::optional_defaulted("theme", &Self::theme).omit_when(json::when_none),
        json::defaulted("art", &Self::art), json::defaulted("permissions", &Self::permissions),
        json::required("license", &Self::license), json::defaulted("tags", &Self::tags),
        json::optional_defaulted("homepage", &Self::homepage).omit_when(json::when_none),
        json::required("versions", &Self::versions));
}

struct GalleryCollection {
    std::string id;
    std::string title;  // names the collection in messages
    std::string subtitle;
    std::vector<std::string> items;  // item ids
    friend bool operator==(const GalleryCollection&, const GalleryCollection&) = default;
};

template <std::same_as<GalleryCollection> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Collection", json::required("id", &Self::id), json::required("title", &Self::title),
        json::defaulted("subtitle", &Self::subtitle), json::required("items", &Self::items));
}

// A withdrawn item (every version when `versions` is empty) or withdrawn package files.
struct GalleryRevocation {
    std::string id;
    std::vector<std::string> versions;
    std::vector<std::string> sha256;
    std::string reason;  // shown to the user
    std::string date;
    friend bool operator==(const GalleryRevocation&, const GalleryRevocation&) = default;
};

template <std::same_as<GalleryRevocation> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Revocation", json::required("id", &Self::id), json::defaulted("versions", &Self::versions),
        json::defaulted("sha256", &Self::sha256), json::required("reason", &Self::reason),
        json::required("date", &Self::date));
}

struct GalleryPublisherProfile {
    std::string name;
    bool first_party = false;
    std::optional<std::string> key;
    std::optional<std::string> website;
    std::string about;
    std::optional<Asset> logo;
    std::optional<Asset> banner;
    friend bool operator==(const GalleryPublisherProfile&,
                           const GalleryPublisherProfile&) = default;
};

template <std::same_as<GalleryPublisherProfile> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("PublisherProfile", json::required("name", &Self::name),
                        json::defaulted("first_party", &Self::first_party),
                        json::optional_defaulted("key", &Self::key),
                        json::optional_defaulted("website", &Self::website),
                        json::defaulted("about", &Self::about),
                        json::optional_defaulted("logo", &Self::logo),
                        json::optional_defaulted("banner", &Self::banner));
}

struct GalleryIndex {
    uint32_t schema = 0;
    std::string product;
    uint64_t sequence = 0;  // grows with every publication
    std::string published_at;
    std::string submit_url;
    std::vector<GalleryCollection> collections;
    std::vector<GalleryItem> items;
    std::vector<GalleryRevocation> revoked;
    std::vector<GalleryPublisherProfile> publishers;
    friend bool operator==(const GalleryIndex&, const GalleryIndex&) = default;
};

template <std::same_as<GalleryIndex> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Index", json::required("schema", &Self::schema), json::required("product", &Self::product),
        json::required("sequence", &Self::sequence),
        json::required("published_at", &Self::published_at),
        json::required("submit_url", &Self::submit_url),
        json::defaulted("collections", &Self::collections), json::required("items", &Self::items),
        json::defaulted("revoked", &Self::revoked),
        json::defaulted("publishers", &Self::publishers));
}

}  // namespace tandra
