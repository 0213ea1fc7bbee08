#include "automation/stream_info/stream_info_search.h"

#include <utility>

#include "automation/stream_info/stream_info_json.h"
#include "automation/stream_info/stream_info_keys.h"
#include "base/percent_encoding.h"
#include "base/unicode.h"

namespace tandra {
namespace {

std::optional<std::string> non_empty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}


template <typename T>
std::expected<T, std::string> first_account(AccountAnswers<T> answers, std::string_view sign_in) {
    if (answers.empty() || !answers.front()) {
        return std::unexpected(std::string(sign_in));
    }
    return std::move(*answers.front());
}

std::expected<std::vector<Pick>, std::string> youtube_picks(const StreamInfoPlatforms& platforms,
                                                            std::string_view region) {
    if (!platforms.youtube_list_categories) {
        return std::unexpected(std::string("Sign in with YouTube first"));
    }
    auto categories = first_account(platforms.youtube_list_categories(region),
                                    "Sign in with YouTube first");
    if (!categories) {
        return std::unexpected(std::move(categories.error()));
    }
    std::vector<Pick> picks;
    for (YouTubeCategory& category : *categories) {
        picks.push_back(Pick{std::move(category.id), std::move(category.title), std::nullopt});
    }
    return picks;
}

std::expected<std::vector<Pick>, std::string> orbisk_search(const StreamInfoPlatforms& platforms,
                                                            const std::string& query) {
    const std::optional<bool> signed_in =
        platforms.orbisk_signed_in ? platforms.orbisk_signed_in() : std::nullopt;
    if (!signed_in || !*signed_in || !platforms.orbisk_get) {
        return std::unexpected(std::string("Sign in to Orbisk first"));
    }
    auto answer =
        platforms.orbisk_get("/categories/search?query=" + percent_encoded(query) + "&limit=12");
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    std::vector<Pick> picks;
    const json::Value* categories = answer->is_object() ? answer->find("categories") : nullptr;
    if (categories == nullptr || !categories->is_array()) {
        return picks;
    }
    for (const json::Value& element : *categories->if_array()) {
        const std::string* slug = text_member(element, "slug");
        const std::string* name = text_member(element, "name");
        if (slug == nullptr || name == nullptr) {
            continue;
        }
        const std::string* image = text_member(element, "imageUrl");
        picks.push_back(Pick{*slug, *name,
                             image != nullptr ? std::optional<std::string>(*image) : std::nullopt});
    }
    return picks;
}

}  // namespace

json::Value error_value(std::string_view text) {
    return json::Value(json::Object{{"error", json::Value(text)}});
}

std::expected<std::vector<Pick>, std::string> search_categories(const StreamInfoPlatforms& platforms,
                                                                std::string_view platform,
                                                                std::string_view query,
                                                                std::string_view region) {
    const std::string text = trimmed(query);
    if (platform == "kick") {
        if (!platforms.kick_search_categories) {
            return std::unexpected(std::string("Sign in with Kick first"));
        }
        auto categories =
            first_account(platforms.kick_search_categories(text), "Sign in with Kick first");
        if (!categories) {
            return std::unexpected(std::move(categories.error()));
        }
        std::vector<Pick> picks;
        for (KickCategory& category : *categories) {
            picks.push_back(Pick{std::to_string(category.id), std::move(category.name),
                                 non_empty(category.thumbnail)});
        }
        return picks;
    }
    if (platform == "twitch") {
        PlatformAnswer<std::vector<TwitchChannelCategory>> answer =
            platforms.twitch_search_categories ? platforms.twitch_search_categories(text)
                                               : std::nullopt;
        if (!answer) {
            return std::unexpected(std::string("Sign in with Twitch first"));
        }
        if (!*answer) {
            return std::unexpected(std::move(answer->error()));
        }
        std::vector<Pick> picks;
        for (TwitchChannelCategory& category : **answer) {
            picks.push_back(
                Pick{std::move(category.id), std::move(category.name), non_empty(category.box_art)});
        }
        return picks;
    }
    if (platform == "orbisk") {
        return orbisk_search(platforms, text);
    }
    if (platform == "youtube") {
        auto picks = youtube_picks(platforms, region);
        if (!picks) {
            return picks;
        }
        const std::string wanted = to_lower(text);
        std::vector<Pick> kept;
        for (Pick& pick : *picks) {
            if (wanted.empty() || to_lower(pick.name).find(wanted) != std::string::npos) {
                kept.push_back(std::move(pick));
            }
        }
        return kept;
    }
    return std::unexpected("Studio doesn't search categories on " + std::string(platform));
}

json::Value match_category_on_platform(const StreamInfoPlatforms& platforms,
                                       std::string_view platform, const Category& category,
                                       std::string_view region) {
    const std::string name = trimmed(category.name);
    if (name.empty()) {
        return category_match_json(MatchNone{});
    }
    const std::optional<Pick> remembered =
        visit_store([&](StreamInfoBook& book) { return remembered_pick(book, name, platform); });
    if (remembered) {
        return category_match_json(MatchFound{*remembered});
    }
    if (platform == "orbisk" && category.slug && !category.slug->empty()) {
        return category_match_json(MatchFound{Pick{*category.slug, name, category.art}});
    }
    if (platform == "youtube") {
        auto picks = youtube_picks(platforms, region);
        if (!picks) {
            return error_value(picks.error());
        }
        if (category.game) {
            for (const Pick& pick : *picks) {
                if (pick.name == "Gaming") {
                    return category_match_json(MatchFound{pick});
                }
            }
        }
        if (picks->empty()) {
            return category_match_json(MatchNone{});
        }
        return category_match_json(match_pick_by_name(name, *picks));
    }
    auto picks = search_categories(platforms, platform, name, region);
    if (!picks) {
        return error_value(picks.error());
    }
    return category_match_json(match_pick_by_name(name, *picks));
}

CategoryLookup platform_category_for(const StreamInfoPlatforms& platforms,
                                       std::string_view platform, std::string_view shown,
                                       const Category& category) {
    const std::string wanted = trimmed(category.name);
    if (wanted.empty()) {
        return {};
    }
    const json::Value answer = match_category_on_platform(platforms, platform, category, "US");
    if (const json::Value* found = answer.find("found")) {
        if (auto pick = read_category_pick(*found)) {
            return {std::move(*pick), {}};
        }
    }
    if (const std::string* error = text_member(answer, "error")) {
        return {std::nullopt,
                {"category not changed on " + std::string(shown) + " (" + *error + ")"}};
    }
    return {std::nullopt,
            {std::string(shown) + " has no " + wanted + " category; left " + std::string(shown) +
             "'s category as it is"}};
}

}  // namespace tandra
