#pragma once
// Kick's webhook events, as the events feed relays them, turned into chat bus changes: chat
// messages with their emotes and replies, follows, subscriptions, gifts, KICKs, reward
// redemptions, bans, the live state and stream title changes. Translation never fails: what it
// cannot read is left empty or gives nothing.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "chat/kick/kick_channel_lookup.h"
#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

namespace kick_outcomes {
struct Publish {
    ChatEvent event;
};
struct Upsert {  // replaces the bus's message of the same native id, if there is one
    ChatEvent event;
};
struct RemoveUserMessages {
    std::string user_id;
    std::optional<std::string> moderator;
};
struct LiveStatus {
    bool is_live = false;
};
struct StreamMetadata {
    std::string title;
    std::optional<KickCategory> category;
};
struct Nothing {};
}  // namespace kick_outcomes

using KickEventOutcome =
    std::variant<kick_outcomes::Publish, kick_outcomes::Upsert, kick_outcomes::RemoveUserMessages,
                 kick_outcomes::LiveStatus, kick_outcomes::StreamMetadata, kick_outcomes::Nothing>;

KickEventOutcome translate_kick_event(const std::string& channel, std::string_view event_type,
                                      const std::string& event_id,
                                      const std::optional<std::string>& envelope_time,
                                      const json::Value& payload);

// The value's "username" when it is a non-empty text.
std::optional<std::string> read_kick_username(const json::Value* value);

// Stream metadata changes nothing here: the feed hands them to its listener.
void apply_kick_event_outcome(ChatBus& bus, const std::string& channel, KickEventOutcome outcome);

}  // namespace tandra::chat
