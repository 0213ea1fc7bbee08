#pragma once
// The message effects platforms let viewers put on one chat message (Twitch power-ups, the
// Orbisk service's glows, shakes, rainbow and galaxy frames, chosen colours), turned into one
// look for the chat dock and one for the on-stream overlay, which the chat clients keep in the
// event's meta under "effect". A fixed table: keys, builders and palettes are constants.

#include <optional>
#include <string>
#include <string_view>

#include "chat/message_look.h"
#include "json/value.h"

namespace tandra::chat {

enum class LookTarget : uint8_t { dock, overlay };

// "#rgb" or "#rrggbb" (white space around allowed), always opaque.
std::optional<LookColour> parse_effect_color(std::string_view text);

std::optional<Look> look_for_effect(const std::optional<std::string>& key,
                                    const std::optional<std::string>& colour, LookTarget target);
// {"key", "color", "dock", "overlay"} (the texts as given, the looks or null); none when
// neither target has a look.
std::optional<json::Value> effect_meta_value(const std::optional<std::string>& key,
                                             const std::optional<std::string>& colour);
// The target's look in an event's meta; none when absent or unreadable.
std::optional<Look> look_from_meta(const json::Value& meta, LookTarget target);

}  // namespace tandra::chat
