#pragma once
// Element readers of the platforms' list answers: each takes one element of an answer list and
// gives a small record, or nothing when the element does not fit (it is then skipped; no error).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/lists/owncast_emoji.h"
#include "chat/lists/stream_choice.h"
#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

// A string member (nothing for another type or a missing member), and one that must not be empty.
std::optional<std::string> text_member(const json::Value& value, std::string_view member);
std::optional<std::string> nonempty_text_member(const json::Value& value, std::string_view member);
// A non-negative JSON integer.
std::optional<uint64_t> unsigned_value(const json::Value& value);
// The value at a JSON pointer ("/a/b"), or null.
const json::Value* at_pointer(const json::Value& value, std::string_view pointer);

struct TwitchUser {
    std::string id;
    std::string name;
    std::optional<std::string> avatar;
    friend bool operator==(const TwitchUser&, const TwitchUser&) = default;
};
std::optional<TwitchUser> read_twitch_user(const json::Value& element);

struct PlatformCategory {
    std::string id;
    std::string name;
    std::optional<std::string> box_art;
    friend bool operator==(const PlatformCategory&, const PlatformCategory&) = default;
};
std::optional<PlatformCategory> read_twitch_category(const json::Value& element);

struct TwitchEmote {
    std::string id;
    std::string name;
    std::string emote_type;
    bool animated = false;
    std::optional<std::string> owner;
    friend bool operator==(const TwitchEmote&, const TwitchEmote&) = default;
};
std::optional<TwitchEmote> read_twitch_emote(const json::Value& element);

struct TwitchBadgeEntry {
    std::string title;
    std::string image;  // may be empty
};
// Keyed by (set id, version id).
using TwitchBadgeCatalogue = std::map<std::pair<std::string, std::string>, TwitchBadgeEntry>;
std::optional<ChatBadge> read_twitch_chat_badge(const json::Value& element,
                                                const TwitchBadgeCatalogue& catalogue);

// Adds the element's (event, version) to the set, unless it belongs to another broadcaster.
void read_kick_subscription(const json::Value& element, std::optional<uint64_t> broadcaster_id,
                            std::set<std::pair<std::string, int64_t>>& subscribed);

std::optional<YouTubeBroadcast> read_youtube_broadcast(const json::Value& element,
                                                       std::optional<std::string_view> leave_out);
// Only an assignable category: (id, title).
std::optional<std::pair<std::string, std::string>> read_youtube_category(
    const json::Value& element);
bool is_stream_with_key(const json::Value& element, std::string_view stream_key);

std::optional<OwncastEmoji> read_owncast_emoji(const json::Value& element,
                                               std::string_view server_base);

// A 7TV emote-set change entry about emotes ("key" exactly "emotes").
bool is_emote_change(const json::Value& entry);
// "displayName", else "username", when not empty.
std::optional<std::string> read_service_user_name(const json::Value& user);

std::vector<std::string> text_list(const json::Array& array);
std::vector<uint64_t> number_list(const json::Array& array);

// Every element a reader gives a record for, in order.
template <typename Reader>
auto read_list(const json::Array& array, Reader reader) {
    std::vector<typename decltype(reader(array.front()))::value_type> out;
    for (const json::Value& element : array) {
        if (auto record = reader(element)) {
            out.push_back(std::move(*record));
        }
    }
    return out;
}

}  // namespace tandra::chat
