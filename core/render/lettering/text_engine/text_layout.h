#pragma once
// Text laid out in lines: each paragraph (a piece between "\n") shaped with HarfBuzz over the
// resolved family and its fallbacks, in bidirectional order, broken into visual lines at ICU's
// line-break opportunities.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/lettering/text_engine/text_engine.h"

namespace tandra::render {

enum class WrapMode : uint8_t {
    None,
    Word,        // only at word boundaries; a long word overflows its line
    WordOrGlyph  // also inside a word too long for a line by itself
};

struct LaidGlyph {
    size_t start = 0;  // byte range in its paragraph's text
    size_t end = 0;
    float x = 0;  // pen position from the line's left, pixels
    float y = 0;
    float w = 0;  // advance, pixels
    float font_size = 0;
    float x_offset = 0;  // fractions of the font size, y upwards
    float y_offset = 0;
    uint32_t font_id = 0;
    uint32_t glyph_id = 0;
    uint16_t weight = 400;
    uint16_t cache_flags = 0;
};

// One visual line.
struct LayoutRun {
    size_t paragraph = 0;
    float line_top = 0;
    float line_y = 0;  // baseline
    float line_w = 0;
    bool rtl = false;
    std::vector<LaidGlyph> glyphs;  // in visual order
};

struct TextLayout {
    std::vector<std::string> paragraphs;
    std::vector<LayoutRun> runs;
    float font_size = 1;
    float line_height = 1;
};

struct ShapeRequest {
    std::string_view text;
    std::string_view family;
    uint16_t weight = 400;
    double size = 1;
    double line_factor = 1.21;
    std::optional<double> width;  // wrapping width, unlimited when absent
    WrapMode wrap = WrapMode::WordOrGlyph;
    uint8_t align = 0;  // 0 start, 1 centre, 2 right, within the width (or the widest line)
    // The family's italic (else oblique) face; glyphs of upright faces are slanted instead.
    bool italic = false;
};

// Font size max(size, 1); line height line factor x that size.
TextLayout shape_text(TextEngine& engine, const ShapeRequest& request);

float widest_run(const TextLayout& layout);

// The glyph's pen in the picture at scale 1: x plus its x offset, the baseline minus its y offset,
// truncated to whole pixels.
struct GlyphPen {
    int32_t x = 0;
    int32_t y = 0;
};
GlyphPen physical_position(const LaidGlyph& glyph, const LayoutRun& run);

GlyphKey glyph_key(const LaidGlyph& glyph);

}  // namespace tandra::render
