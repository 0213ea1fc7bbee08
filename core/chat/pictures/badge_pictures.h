#pragma once
// The badge pictures that come with the program, for the badges of Kick and of the Orbisk service
// that carry no picture of their own: small flat SVG documents (a coloured tile with a white
// sign), asked for as "tandra-badge:kick/" or "tandra-badge:orbisk/" and the badge's name, and
// drawn 192 pixels a side.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chat/chat_images.h"

namespace tandra::chat {

inline constexpr std::string_view kick_badge_prefix = "tandra-badge:kick/";
inline constexpr std::string_view orbisk_badge_prefix = "tandra-badge:orbisk/";
inline constexpr uint32_t builtin_picture_side = 192;

// The SVG art of a badge name (exact letter case), or none for a name the set has no art for.
// Kick: "og", "vip", "bot", "staff", "founder", "sidekick", "verified", "moderator",
// "sub_gifter", "subscriber", "broadcaster". Orbisk: "broadcaster", "staff-quorel",
// "staff-mirel", "staff-tolve", "staff", "moderator", "vip", "gifter", "plenk", "colab", "bot".
std::optional<std::string_view> kick_badge_art(std::string_view name);
std::optional<std::string_view> orbisk_badge_art(std::string_view name);

// The badge's picture address when its set has art for the name.
std::optional<std::string> kick_badge_address(std::string_view name);
std::optional<std::string> orbisk_badge_address(std::string_view name);

// The SVG art a built-in badge address names; none for any other address.
std::optional<std::string_view> builtin_picture(std::string_view address);

// The picture of a built-in badge address, its longer side 192 pixels; none for any other.
std::optional<ChatImage> builtin_badge_picture(std::string_view address);

}  // namespace tandra::chat
