#pragma once
// A glyph as the rasteriser draws it, and the two ways chat text lands glyph pixels in its
// buffers: a coverage mask with a colour layer, or a list of coloured points.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

enum class GlyphPixelKind : uint8_t {
    Mask,     // one coverage byte a pixel
    Colour,   // R, G, B, A a pixel, straight alpha
    Subpixel  // not drawn
};

struct GlyphImage {
    int32_t left = 0;  // placement of the picture's left edge from the pen
    int32_t top = 0;   // of its top row above the baseline
    int32_t width = 0;
    int32_t height = 0;
    GlyphPixelKind kind = GlyphPixelKind::Mask;
    std::vector<uint8_t> data;  // row by row
};

// The coverage of pixel (col, row), or 0 outside the picture's data.
uint8_t glyph_coverage(const GlyphImage& glyph, int32_t col, int32_t row);

struct GlyphOffset {
    int32_t x = 0;
    int32_t y = 0;
};

// `mask` has width x height values from 0 to 1; `colour` width x height RGBA pixels.
struct CoverageTarget {
    int32_t width = 0;
    int32_t height = 0;
    std::span<float> mask;
    std::span<uint8_t> colour;
};

struct GlyphPoint {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t colour = 0;  // ARGB, alpha in the top byte
    friend bool operator==(const GlyphPoint&, const GlyphPoint&) = default;
};

// Screen-blends the glyph's coverage into the mask (clipped to the target) and writes the text's
// or the colour glyph's colour where it is not white. `text_colour` is ARGB.
void blend_glyph_coverage(const GlyphImage& glyph, GlyphOffset at, CoverageTarget& target,
                          uint32_t text_colour);

// Every covered pixel as a point, unclipped: mask pixels in the text colour with the coverage as
// alpha, colour pixels in their own colour.
void collect_glyph_pixels(const GlyphImage& glyph, GlyphOffset at, std::vector<GlyphPoint>& points,
                          uint32_t text_colour);

}  // namespace tandra::render
