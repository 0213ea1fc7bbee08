#pragma once
// The translation of one Twitch EventSub notification into changes of the chat bus: chat
// messages with their parts, badges, replies and bits, chat notices and announcements,
// moderation (deletions, clears, bans), follows, subscriptions, gifts, raids, channel-point
// redemptions, stream state, channel updates, ad breaks and shoutouts. A pure function: no
// input or output, no lock, no state; a member missing or of another type takes its default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chat/readers/chat_readers.h"
#include "chat/records/chat_event.h"
#include "chat/twitch/twitch_event_parts.h"
#include "json/value.h"

namespace tandra::chat {

namespace twitch_bus_actions {
struct Publish {
    ChatEvent event;
};
// Replaces the bus's event of the same native id (redemptions, live cards), else publishes.
struct Upsert {
    ChatEvent event;
};
struct DeleteMessage {
    std::string message_id;
};
struct RemoveUserMessages {
    std::optional<std::string> removed_by;
    std::string user_id;
};
struct ClearChat {};
struct LiveState {
    bool live = false;
};
// This channel raided another one.
struct RaidSignal {
    std::string target_login;
    uint64_t viewers = 0;
};
}  // namespace twitch_bus_actions

using TwitchBusAction =
    std::variant<twitch_bus_actions::Publish, twitch_bus_actions::Upsert,
                 twitch_bus_actions::DeleteMessage, twitch_bus_actions::RemoveUserMessages,
                 twitch_bus_actions::ClearChat, twitch_bus_actions::LiveState,
                 twitch_bus_actions::RaidSignal>;

std::vector<TwitchBusAction> dispatch_eventsub_notification(
    const std::string& channel, std::string_view subscription_type, const std::string& message_id,
    const std::string& timestamp, const json::Value& event, const TwitchBadgeMap& badges);

// The member's text when it is a non-empty string.
std::optional<std::string> nonempty_text_field(const json::Value& object, std::string_view key);
// nonempty_text_field, or the empty text.
std::string text_field_or_empty(const json::Value& object, std::string_view key);

// A system line of the channel's Twitch chat, stamped now.
ChatEvent twitch_system_event(const std::string& channel, std::optional<std::string> native_id,
                              std::string text);

inline constexpr std::string_view twitch_emote_host = "https://static-cdn.jtvnw.net";
// Twitch's own emote: the 2.0 picture, with 1.0, 2.0 and 3.0 as its scales.
chat_parts::Emote twitch_emote_part(std::string code, std::string_view id, bool animated);

// A chat "message" object's "fragments" (texts, emotes, mentions, gifs) as parts; its "text"
// when no fragment gave one.
std::vector<ChatPart> fragments_to_parts(const json::Value& message);
// A text with emote ranges counted in characters (resubscription messages); ranges that do not
// fit or overlap an earlier one stay text.
std::vector<ChatPart> emote_ranges_to_parts(std::string_view text, const json::Value& emotes);
// "#RRGGBB" of an announcement colour name (any ASCII case).
std::string announcement_color_hex(std::string_view name);

}  // namespace tandra::chat
