#pragma once
// An LED sign's text set in a built-in dot lettering: lines split at line feeds, each aligned
// left, centred or right within the widest, a one-dot gap between characters and a one-row gap
// between lines; then the lit dots as white squares on a clear picture. Sizes are counted in 64
// bits and a sign larger than `led_sign_max_side` dots or pixels a side is refused with a text,
// so an overlong text never wraps a size or asks for a picture no card can hold.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "render/lettering/led_signs/led_glyphs.h"

namespace tandra::render {

inline constexpr uint64_t led_sign_max_side = 16384;

struct LedDotGrid {
    uint32_t width = 0;          // dots
    uint32_t height = 0;         // rows
    std::vector<uint8_t> cells;  // row by row from the top: 1 lit, 0 dark
    friend bool operator==(const LedDotGrid&, const LedDotGrid&) = default;
};

struct LedSignPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // RGBA rows from the top: lit (255, 255, 255, 255), else 0
};

enum class LedSignAlign : uint8_t { left, centre, right };

// Alignment code 1 centre, 2 right, anything else left; lettering code 0 none, 1 small, any
// other large.
LedSignAlign led_sign_align(uint8_t code);
LedSignLettering led_sign_lettering(uint8_t code);

// The grid of the text; an empty grid for no lettering. Invalid UTF-8 draws as "?".
std::expected<LedDotGrid, std::string> led_sign_layout(std::string_view text,
                                                       LedSignLettering lettering,
                                                       LedSignAlign align);

// Each dot a square of `dot_size` pixels (0 taken as 1).
std::expected<LedSignPicture, std::string> led_sign_bitmap(std::string_view text,
                                                           LedSignLettering lettering,
                                                           LedSignAlign align, uint32_t dot_size);

}  // namespace tandra::render
