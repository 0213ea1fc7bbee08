#pragma once
// The Orbisk service's stream events ("/ws/events": raids, zarns support, follows, subscriptions,
// gifted subscriptions, channel-points redemptions) as chat events of the service, and the small
// helpers its chat events share: the key a repeated "/chat" delivery is known by, one member set
// in an event's meta, and the two text lines of a redemption card.

#include <optional>
#include <string>
#include <string_view>

#include "chat/records/chat_event.h"
#include "chat/text/card_variables.h"
#include "json/value.h"

namespace tandra::chat {

// None for an event type the service's chat does not show (types are matched exactly).
std::optional<ChatEvent> map_stream_event(std::string_view channel, std::string_view type,
                                          const json::Value& payload);

// The author named by the payload's `login_key` (else "username"), "userId", `display_key` (else
// "displayName", else the login) and "avatarUrl".
ChatAuthor author_from_payload(const json::Value& payload, std::string_view login_key,
                               std::string_view display_key);

// {"line1", "line2"}: the design's "textLine1" and "textLine2" contents with the card's
// variables filled in, empty where the design has none.
json::Value card_text_lines(const json::Value& design, const CardContext& vars);

// The event's name, ":" and 16 hex digits of a hash of the payload's compact JSON (members in
// key order, so their order as sent does not count).
std::string event_fingerprint(std::string_view name, const json::Value& payload);

// Sets one member of the event's meta, which becomes an object (an earlier non-object dropped).
void set_meta_field(ChatEvent& event, std::string key, json::Value value);

// The member as a number (of any JSON number form), none for another type.
std::optional<double> number_member(const json::Value& payload, std::string_view name);
// A count shown in a text: the fraction cut off, negatives and NaN 0, saturated to 64 bits.
std::string count_text(double value);

}  // namespace tandra::chat
