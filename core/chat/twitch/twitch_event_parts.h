#pragma once
// The building blocks the Twitch event translator makes chat events from: the event's skeleton
// with its author and roles, user names and times, the texts of goals and tiers, the anonymous
// author, the merge of extra members into an event's meta; the chat badge table and the reading
// of badges through it; and the order of an Orbisk service author's badges.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

struct TwitchBadgeArt {
    std::string title;
    std::string image;  // empty when Twitch gave none
    friend bool operator==(const TwitchBadgeArt&, const TwitchBadgeArt&) = default;
};
// (set id, version id) -> art.
using TwitchBadgeMap = std::map<std::pair<std::string, std::string>, TwitchBadgeArt>;

// Adds each "data" entry's versions of a Helix chat-badges answer; a later entry with the same
// key replaces an earlier one.
void read_twitch_badges(const json::Value& answer, TwitchBadgeMap& map);
// A payload's "badges" array ({"set_id", "id"}) as badges, with the table's titles and pictures.
std::vector<ChatBadge> twitch_badges_from(const json::Value* badges, const TwitchBadgeMap& map);

struct TwitchEventContext {
    std::string channel;     // the connection's channel login
    std::string message_id;  // may be empty
    json::Value payload;     // "/payload/event"
    std::string timestamp;   // the message's, RFC 3339
    std::string broadcaster_id;
    const TwitchBadgeMap* badges = nullptr;
};

ChatEvent twitch_event_skeleton(const TwitchEventContext& context, ChatEventKind kind,
                                std::optional<std::string_view> prefix = std::nullopt);
std::string twitch_event_user_name(const json::Value& payload, std::string_view prefix);
int64_t twitch_event_time(const json::Value& payload, std::string_view timestamp);
std::string twitch_goal_title(std::string_view goal_type);
std::optional<std::string> twitch_tier_name(std::optional<std::string> tier);
ChatAuthor anonymous_twitch_author();
ChatEvent merge_event_meta(ChatEvent event, const json::Value& extra);
template <typename T>
std::vector<T> one_item_list(T item) {
    std::vector<T> list;
    list.push_back(std::move(item));
    return list;
}
bool same_text_ignoring_case(std::string_view a, std::string b);

// Default texts of members the translator finds missing.
inline constexpr std::string_view twitch_no_category = "no category";
inline constexpr std::string_view twitch_one_month = "1 month";
inline constexpr std::string_view twitch_prediction_resolved = "resolved";
inline constexpr std::string_view twitch_poll_completed = "completed";

struct ServiceBadge {
    std::string key;
    std::optional<uint32_t> order;  // the service's rank of the badge, when it gave one
};
uint32_t service_badge_rank(const ServiceBadge& badge);

}  // namespace tandra::chat
