#pragma once
// The two built-in dot letterings: 5 x 9 dots (7 above the baseline, 2 below) and 7 x 11 (9 and
// 2). Both cover printable ASCII and ‘ ’ “ ” – — … ° •; "?" stands in for everything else.

#include <cstdint>
#include <span>
#include <string_view>

namespace tandra::render {

struct LedGlyph {
    char32_t character = 0;
    std::span<const std::string_view> rows;  // top row first; '#' lit, '.' dark
};

enum class LedSignLettering : uint8_t { none, small, large };

struct LedLetteringMetrics {
    uint32_t width = 0;         // dots per glyph
    uint32_t height = 0;        // rows per glyph
    uint32_t char_advance = 0;  // width and a one-dot gap
    uint32_t line_advance = 0;  // height and a one-row gap
};

LedLetteringMetrics led_lettering_metrics(LedSignLettering lettering);

// The glyph of `c`, or the "?" glyph when the lettering has none.
LedGlyph led_glyph(LedSignLettering lettering, char32_t c);

// Every glyph in table order, for tests that check the tables' shape.
std::span<const LedGlyph> led_glyph_table(LedSignLettering lettering);

}  // namespace tandra::render
