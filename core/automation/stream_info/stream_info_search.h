#pragma once
// Searching one platform's categories by a typed text, and matching the studio's category to
// one category of a platform. Both run on the caller's thread and block for the platform's
// answer; the store is visited only before any platform is asked.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "automation/stream_info/stream_info_categories.h"
#include "automation/stream_info/stream_info_platforms.h"
#include "json/value.h"

namespace tandra {

// {"error": text}.
json::Value error_value(std::string_view text);

// The platform's categories for the trimmed query ("kick", "twitch", "orbisk" or "youtube",
// compared exactly; YouTube's of the region, filtered by the query), or the text to show.
std::expected<std::vector<Pick>, std::string> search_categories(const StreamInfoPlatforms& platforms,
                                                                std::string_view platform,
                                                                std::string_view query,
                                                                std::string_view region);

// {"found": pick}, {"ask": [picks]}, {"none": true} or {"error": text}: a category remembered
// for the platform first, then Orbisk's own slug, YouTube's list, or the platform's search.
json::Value match_category_on_platform(const StreamInfoPlatforms& platforms,
                                       std::string_view platform, const Category& category,
                                       std::string_view region);

// The platform's category for a saved one (region "US"), or none with one note for the user.
struct CategoryLookup {
    std::optional<Pick> pick;
    std::vector<std::string> notes;
};
CategoryLookup platform_category_for(const StreamInfoPlatforms& platforms,
                                       std::string_view platform, std::string_view shown,
                                       const Category& category);

}  // namespace tandra
