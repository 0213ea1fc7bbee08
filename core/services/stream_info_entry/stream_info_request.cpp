#include "services/stream_info_entry/stream_info_request.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "automation/stream_info/stream_info_keys.h"
#include "base/percent_encoding.h"
#include "base/test_hooks.h"
#include "base/unicode.h"
#include "json/text_reader.h"
#include "services/requests/reply_values.h"
#include "services/requests/service_calls.h"

namespace tandra::stream_requests {
namespace {

constexpr std::string_view kick_sign_in = "Sign in with Kick first (Destinations)";
constexpr std::string_view twitch_sign_in = "Sign in with Twitch first (Destinations)";
constexpr std::string_view youtube_sign_in = "Sign in with YouTube first (Destinations)";

json::Value account_reply(const AccountReply& reply, std::string_view sign_in) {
    return reply ? *reply : request_error(sign_in);
}

template <typename F, typename... Args>
json::Value run(const F& road, std::string_view sign_in, Args&&... args) {
    if (!road) {
        return request_error(sign_in);
    }
    return account_reply(road(std::forward<Args>(args)...), sign_in);
}

const std::string* text_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.is_object() ? value.find(key) : nullptr;
    return member != nullptr ? member->if_string() : nullptr;
}

json::Value not_available(std::string_view name) {
    return request_error("Studio can't do \"" + std::string(name) + "\" with stream info yet");
}

json::Value youtube_set(const PlatformRoads& roads, std::string_view argument) {
    auto parsed = json::parse_json_value(argument);
    YoutubeChange change;
    if (parsed && parsed->is_object()) {
        const auto take = [&](std::string_view key) -> std::optional<std::string> {
            const std::string* text = text_member(*parsed, key);
            return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
        };
        change.title = take("title");
        change.description = take("description");
        change.category_id = take("category_id");
    }
    if (!change.title && !change.description && !change.category_id) {
        return request_error("Nothing to change on YouTube");
    }
    return run(roads.youtube_set, youtube_sign_in, change);
}

json::Value platform_entries(const std::vector<PlatformCategory>& categories) {
    json::Array entries;
    for (const PlatformCategory& category : categories) {
        entries.emplace_back(json::Object{{"name", json::Value(category.name)},
                                          {"id", json::Value(category.id)},
                                          {"art", json::Value(category.art)},
                                          {"game", json::Value(true)}});
    }
    return json::Value(std::move(entries));
}

json::Value service_entries(const json::Value& answer) {
    json::Array entries;
    const json::Value* categories = answer.is_object() ? answer.find("categories") : nullptr;
    if (categories == nullptr || !categories->is_array()) {
        return json::Value(std::move(entries));
    }
    for (const json::Value& element : *categories->if_array()) {
        const auto copied = [&](std::string_view key) {
            const json::Value* member = element.is_object() ? element.find(key) : nullptr;
            return member != nullptr ? *member : json::Value();
        };
        std::string art;
        if (const std::string* image = text_member(element, "imageUrl")) {
            art = *image;
        } else if (const std::string* external = text_member(element, "externalImageUrl")) {
            art = *external;
        }
        const std::string* type = text_member(element, "categoryType");
        entries.emplace_back(json::Object{{"name", copied("name")},
                                          {"slug", copied("slug")},
                                          {"art", json::Value(std::move(art))},
                                          {"game", json::Value(type != nullptr && *type == "game")}});
    }
    return json::Value(std::move(entries));
}

json::Value found(std::string_view source, json::Value categories) {
    return json::Value(json::Object{{"source", json::Value(source)},
                                    {"categories", std::move(categories)}});
}

json::Value category_search(const RequestRoads& roads, const ServiceHolder& holder,
                            std::string_view argument) {
    const std::string text(trim_white_space(argument));
    if (const auto client = holder.get(); client && client->current_session()) {
        auto answer = service_get_json(
            *client, "/categories/search?query=" + percent_encoded(text) + "&limit=12");
        if (!answer) {
            return service_error_value(answer.error());
        }
        return found("orbisk", service_entries(*answer));
    }
    const auto from = [&](const std::function<CategorySearch(std::string_view)>& road,
                          std::string_view source) -> std::optional<json::Value> {
        CategorySearch result = road ? road(text) : std::nullopt;
        if (!result) {
            return std::nullopt;
        }
        if (!*result) {
            return request_error(result->error());
        }
        return found(source, platform_entries(**result));
    };
    if (auto twitch = from(roads.platforms.search_on_twitch, "twitch")) {
        return std::move(*twitch);
    }
    if (auto kick = from(roads.platforms.search_on_kick, "kick")) {
        return std::move(*kick);
    }
    return request_error("Sign in to Orbisk, Twitch or Kick (Destinations) to search categories");
}

// Families 1 and 2; none when the name is neither's.
std::optional<json::Value> platform_or_stream_info(std::string_view name,
                                                   std::string_view argument,
                                                   const RequestRoads& roads,
                                                   const ServiceHolder& holder) {
    const PlatformRoads& p = roads.platforms;
    if (name == "kick_channel") {
        return run(p.kick_channel, kick_sign_in);
    }
    if (name == "kick_set_category") {
        const std::optional<uint64_t> id = read_decimal_u64(trim_white_space(argument));
        if (!id) {
            return request_error("Pick a Kick category");
        }
        return run(p.kick_set_category, kick_sign_in, *id);
    }
    if (name == "kick_search_categories") {
        return run(p.kick_search_categories, kick_sign_in, argument);
    }
    if (name == "twitch_channel") {
        return run(p.twitch_channel, twitch_sign_in);
    }
    if (name == "twitch_set_category") {
        return run(p.twitch_set_category, twitch_sign_in, argument);
    }
    if (name == "twitch_stream_key") {
        return run(p.twitch_stream_key, twitch_sign_in);
    }
    if (name == "twitch_search_categories") {
        return run(p.twitch_search_categories, twitch_sign_in, argument);
    }
    if (name == "youtube_channel") {
        return run(p.youtube_channel, youtube_sign_in);
    }
    if (name == "youtube_categories") {
        return run(p.youtube_categories, youtube_sign_in, argument);
    }
    if (name == "youtube_set") {
        return youtube_set(p, argument);
    }
    const StreamInfoRoads& s = roads.stream_info;
    static constexpr std::string_view automation_requests[] = {
        "get", "set", "off", "go_live_check", "match", "record", "follow", "platforms", "search_one"};
    if (name == "category_search") {
        return category_search(roads, holder, argument);
    }
    if (std::find(std::begin(automation_requests), std::end(automation_requests), name) !=
        std::end(automation_requests)) {
        std::optional<json::Value> reply = s.request ? s.request(name, argument) : std::nullopt;
        return reply ? std::move(*reply) : not_available(name);
    }
    if (name == "test_heard" && test_hooks_enabled()) {
        return s.test_heard ? s.test_heard(argument) : not_available(name);
    }
    return std::nullopt;
}

}  // namespace

std::optional<uint64_t> read_decimal_u64(std::string_view text) {
    return tandra::read_decimal_u64(text);
}

json::Value stream_info_request(std::string_view name, std::string_view argument,
                                const RequestRoads& roads) {
    const ServiceHolder& holder = roads.service != nullptr ? *roads.service : service_holder();
    if (auto reply = platform_or_stream_info(name, argument, roads, holder)) {
        return std::move(*reply);
    }
    return service_request_reply(holder, name, argument, roads.viewers);
}

json::Value stream_info_request(std::string_view name, std::string_view argument) {
    static const RequestRoads* const roads = new RequestRoads(process_request_roads());
    return stream_info_request(name, argument, *roads);
}

}  // namespace tandra::stream_requests
