#pragma once
// Colours that arrive as text on chat events, authors and settings, and the contrast rule that
// keeps a coloured name or tag readable on its background (WCAG 2, in double precision; alpha
// plays no part).

#include <optional>
#include <string_view>

#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

// Trimmed, every leading "#" dropped, then exactly six hexadecimal digits (either case) for red,
// green and blue; alpha 255. Anything else gives none.
std::optional<Rgba8> parse_hex_color(std::string_view text);

double relative_luminance(Rgba8 color);
double contrast_ratio(Rgba8 a, Rgba8 b);

// The colour moved towards white (on a dark background) or black, 18 percent of the way at a
// time, until its contrast against the background is at least 4.5; at most twelve moves.
Rgba8 ensure_contrast(Rgba8 color, Rgba8 background);

}  // namespace tandra::chat_overlay
