#pragma once
// What Kick and YouTube report about the stream, as the stream-information answers carry it.
// Answers only: every member is always written, an absent value as null.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

struct KickCategory {
    uint64_t id = 0;
    std::string name;
    std::string thumbnail;  // the picture's address (a search result's art); empty when Kick gives none
    friend bool operator==(const KickCategory&, const KickCategory&) = default;
};
template <std::same_as<KickCategory> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("KickCategory", json::required("id", &Self::id),
                        json::required("name", &Self::name),
                        json::required("thumbnail", &Self::thumbnail));
}

struct KickChannelInfo {
    std::string slug;
    std::string title;
    std::optional<KickCategory> category;
    std::vector<std::string> tags;  // in Kick's order
    bool live = false;
    uint64_t viewers = 0;
    friend bool operator==(const KickChannelInfo&, const KickChannelInfo&) = default;
};
template <std::same_as<KickChannelInfo> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("KickChannelInfo", json::required("slug", &Self::slug),
                        json::required("title", &Self::title),
                        json::optional("category", &Self::category),
                        json::required("tags", &Self::tags), json::required("live", &Self::live),
                        json::required("viewers", &Self::viewers));
}

struct YouTubeCategory {
    std::string id;
    std::string title;
    friend bool operator==(const YouTubeCategory&, const YouTubeCategory&) = default;
};
template <std::same_as<YouTubeCategory> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("YouTubeCategory", json::required("id", &Self::id),
                        json::required("title", &Self::title));
}

struct YouTubeVideoInfo {
    std::string video_id;
    std::string title;
    std::string description;
    std::string category_id;  // a YouTubeCategory's id
    std::vector<std::string> tags;
    bool live = false;
    std::optional<uint64_t> viewers;  // none when YouTube gives no count
    friend bool operator==(const YouTubeVideoInfo&, const YouTubeVideoInfo&) = default;
};
template <std::same_as<YouTubeVideoInfo> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "YouTubeVideoInfo", json::required("video_id", &Self::video_id),
        json::required("title", &Self::title), json::required("description", &Self::description),
        json::required("category_id", &Self::category_id), json::required("tags", &Self::tags),
        json::required("live", &Self::live), json::optional("viewers", &Self::viewers));
}

// Objects, and arrays of them in list order. None can fail: the records hold no paths and nest
// two levels at most.
json::Value kick_category_to_json(const KickCategory& category);
json::Value kick_categories_to_json(const std::vector<KickCategory>& categories);
json::Value kick_channel_info_to_json(const KickChannelInfo& info);
json::Value youtube_categories_to_json(const std::vector<YouTubeCategory>& categories);
json::Value youtube_video_info_to_json(const YouTubeVideoInfo& info);

}  // namespace tandra
