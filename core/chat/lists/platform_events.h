#pragma once
// Two small rules of the Twitch and Kick clients: which emote ranges of a resubscription
// message are taken, and which of the Kick events the studio needs are not subscribed yet.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"

namespace tandra::chat {

struct EmoteRange {
    uint64_t begin = 0;  // characters of the message, both ends inclusive
    uint64_t end = 0;
    std::string id;
    friend bool operator==(const EmoteRange&, const EmoteRange&) = default;
};

// The ranges with readable "begin" <= "end" < the text's characters and a non-empty text "id".
std::vector<EmoteRange> resub_emote_ranges(const json::Array& emotes, uint64_t text_chars);

struct KickEvent {
    std::string_view name;
    int64_t version = 1;
};
inline constexpr std::array<KickEvent, 10> kick_events = {{
    {"chat.message.sent", 1},
    {"channel.followed", 1},
    {"channel.subscription.new", 1},
    {"channel.subscription.renewal", 1},
    {"channel.subscription.gifts", 1},
    {"channel.reward.redemption.updated", 1},
    {"livestream.status.updated", 1},
    {"livestream.metadata.updated", 1},
    {"moderation.banned", 1},
    {"kicks.gifted", 1},
}};

// {"name", "version"} of each needed event whose exact (name, version) is not subscribed.
json::Array missing_kick_subscriptions(const std::set<std::pair<std::string, int64_t>>& subscribed);

}  // namespace tandra::chat
