#pragma once
// What every part of the raid control shares: platform keys and names, the clock, the error
// answers, reading texts and targets from a request, the card messages and the streaming
// service's answer to a raid start.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "chat/raid_control/raid_provider.h"
#include "chat/text/chat_time.h"
#include "json/value.h"

namespace tandra::chat {

inline constexpr std::string_view raid_needs_update_text =
    "Raiding from Studio needs a Orbisk update, and Orbisk chat isn't connected to use /raid "
    "instead. Connect Orbisk chat (Chat dock) and try again.";

// "twitch" 1, "kick" 2, "youtube" 3, "owncast" 4, "rumble" 5 (byte for byte), anything else the
// streaming service.
ChatPlatform platform_from_key(std::string_view key);
// "Orbisk", "Twitch", ... of the key's platform.
std::string_view platform_display_name(std::string_view key);

RaidError raid_error(RaidErrorKind kind, std::string message);
// {"error": message, "kind": kind}
json::Value raid_error_json(const RaidError& error);
// {"error": text}
json::Value error_json(std::string_view text);

// A member that is a string holding more than white space, as sent.
std::optional<std::string> read_text_member(const json::Value& object, std::string_view name);
// A non-negative integer member.
std::optional<uint64_t> read_count_member(const json::Value& object, std::string_view name);

// A login (leading at signs dropped) or an object with "login" and the other target members.
std::optional<RaidTarget> read_raid_target(const json::Value& value);

// The trimmed "subscriberMessage" and "nonSubscriberMessage" as a raid's card messages: both
// and different gives both, equal or only the first gives one, only the second gives it alone.
void read_raid_card_messages(const json::Value& object, PlatformRaid& raid);

// A sent raid the platform said already went out, with `text` or the usual note.
PlatformRaid already_raided_record(const RaidTarget& target, std::string_view text);

// The streaming service's answer to a start, as its client gives it.
struct ServiceStartAnswer {
    enum class Kind : uint8_t { body, not_available, error };
    Kind kind = Kind::body;
    json::Value body;
    std::string message;  // of an error
    std::optional<std::string> code;
};
RaidResult<PlatformRaid> read_orbisk_raid_answer(const ServiceStartAnswer& answer,
                                                 const RaidTarget& target,
                                                 const std::optional<std::string>& message,
                                                 bool countdown_given, uint32_t countdown,
                                                 int64_t now_ms);

// The provider's send_now, the raid's target kept when the answer has an empty login and its
// card messages kept when the answer has none.
RaidResult<PlatformRaid> send_now_keeping_card(RaidProvider& provider, const PlatformRaid& raid);

// {"platform", "platform_name", "login", "display_name", "at_ms", "seconds_ago", "source"}.
json::Value recent_raid_json(const RecentRaid& raid, std::string_view source, int64_t now_ms);

// The raid target's JSON form.
json::Value raid_target_json(const RaidTarget& target);

}  // namespace tandra::chat
