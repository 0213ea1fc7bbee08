#include "services/stream_info_entry/category_searches.h"

#include <string>
#include <utility>
#include <vector>

namespace tandra::stream_requests {

namespace {

using Found = std::expected<std::vector<PlatformCategory>, std::string>;

}  // namespace

CategorySearch twitch_category_search(const StreamInfoPlatforms& platforms, std::string_view query) {
    if (!platforms.twitch_search_categories) {
        return std::nullopt;
    }
    PlatformAnswer<std::vector<TwitchChannelCategory>> answer = platforms.twitch_search_categories(query);
    if (!answer) {
        return std::nullopt;
    }
    if (!*answer) {
        return Found(std::unexpected(std::move(answer->error())));
    }
    std::vector<PlatformCategory> categories;
    for (TwitchChannelCategory& category : **answer) {
        categories.push_back({std::move(category.name), std::move(category.id),
                              std::move(category.box_art)});
    }
    return Found(std::move(categories));
}

CategorySearch kick_category_search(const StreamInfoPlatforms& platforms, std::string_view query) {
    if (!platforms.kick_search_categories) {
        return std::nullopt;
    }
    for (PlatformAnswer<std::vector<KickCategory>>& answer : platforms.kick_search_categories(query)) {
        if (!answer) {
            continue;
        }
        if (!*answer) {
            return Found(std::unexpected(std::move(answer->error())));
        }
        std::vector<PlatformCategory> categories;
        for (KickCategory& category : **answer) {
            categories.push_back({std::move(category.name), std::to_string(category.id),
                                  std::move(category.thumbnail)});
        }
        return Found(std::move(categories));
    }
    return std::nullopt;
}

}  // namespace tandra::stream_requests
