#pragma once
// How the chat bus keys its per-platform tables: the platform's plain key ("twitch"), and its
// JSON text, the key between two double quote marks, which the connection, channel and pinned
// tables use; the name shown to people; and the timing of items the chat overlay shows in turn.

#include <cstdint>
#include <string>
#include <string_view>

#include "answers/replies/chat_platform.h"
#include "json/value.h"

namespace tandra::chat {

std::string_view chat_platform_key(ChatPlatform platform);
std::string platform_map_key(ChatPlatform platform);
// The plain key as a JSON string value; the viewer-count table is keyed by its text.
json::Value platform_key_value(ChatPlatform platform);
// "Orbisk", "Twitch", "Kick", "YouTube", "Owncast", "Rumble".
std::string_view chat_platform_display_name(ChatPlatform platform);

// Items shown one after another every 5200 ms, the old one fading out over 900 ms and the next
// fading in over the following 900 ms (smoothstep): which item to draw at `t_ms` and how opaque.
struct RotationPhase {
    int64_t index = 0;
    float opacity = 1;
    friend bool operator==(const RotationPhase&, const RotationPhase&) = default;
};
RotationPhase rotation_phase(int64_t t_ms);

}  // namespace tandra::chat
