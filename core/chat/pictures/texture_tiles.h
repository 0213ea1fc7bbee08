#pragma once
// The repeating white pattern tiles chat cards lay over their backgrounds, asked for by a
// texture address: "tandra-texture:", the pattern's name, "@" and the scale in whole percent.
// Each tile is an SVG document of its own, drawn at the address's scale when the picture store
// is asked for it.

#include <optional>
#include <string>
#include <string_view>

#include "chat/chat_images.h"

namespace tandra::chat {

inline constexpr std::string_view texture_address_prefix = "tandra-texture:";

// The SVG document of a pattern: "dots", "lines", "grid", "confetti", "waves", "noise", "geo",
// "stars", "checkers", "diagonal", "hexagon", "circuit" (exact letter case); none for any other.
std::optional<std::string_view> texture_svg_for_pattern(std::string_view name);

// The address of a pattern at a scale (1 is the tile's own size), held within 0.25..16 and
// written in whole percent, halves away from zero; none for an unknown name.
std::optional<std::string> make_texture_address(std::string_view name, float scale);

// The tile an address names, drawn at its percent (not held within bounds): the tile's size
// times the scale, rounded, at least 1 and at most 2048 pixels a side. None for an address not
// of this form, an unknown pattern, a number that is not whole and unsigned within 32 bits (one
// leading "+" is allowed), or a picture past the bound.
std::optional<ChatImage> read_texture_address(std::string_view address);

}  // namespace tandra::chat
