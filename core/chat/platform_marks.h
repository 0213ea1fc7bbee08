#pragma once
// The platform marks the chat rows show beside a name, asked for as "tandra-logo:" and the
// platform's key ("orbisk", "twitch", "kick", "youtube", "owncast", "rumble"): small flat marks
// in each platform's colour, 192 pixels a side, drawn here.

#include <optional>
#include <string_view>

#include "chat/chat_images.h"

namespace tandra::chat {

inline constexpr std::string_view platform_mark_prefix = "tandra-logo:";
inline constexpr uint32_t platform_mark_side = 192;

// None for any other address, or a key not in the list (exact letter case).
std::optional<ChatImage> platform_mark(std::string_view address);

}  // namespace tandra::chat
