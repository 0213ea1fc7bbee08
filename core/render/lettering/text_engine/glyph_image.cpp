#include "render/lettering/text_engine/glyph_image.h"

#include <algorithm>

namespace tandra::render {
namespace {

// The pixel's coverage, with its colour glyph pixel when there is one.
template <typename Visit>
void for_each_covered(const GlyphImage& glyph, GlyphOffset at, Visit visit) {
    if (glyph.kind == GlyphPixelKind::Subpixel) {
        return;
    }
    for (int32_t row = 0; row < glyph.height; ++row) {
        for (int32_t col = 0; col < glyph.width; ++col) {
            const uint8_t c = glyph_coverage(glyph, col, row);
            if (c == 0) {
                continue;
            }
            const int64_t x = int64_t{at.x} + glyph.left + col;
            const int64_t y = int64_t{at.y} + row - glyph.top;
            const uint8_t* rgba = glyph.kind == GlyphPixelKind::Colour
                                      ? glyph.data.data() + (size_t(row) * glyph.width + col) * 4
                                      : nullptr;
            visit(x, y, c, rgba);
        }
    }
}

}  // namespace

uint8_t glyph_coverage(const GlyphImage& glyph, int32_t col, int32_t row) {
    if (col < 0 || row < 0 || col >= glyph.width || row >= glyph.height) {
        return 0;
    }
    const size_t pixel = size_t(row) * size_t(glyph.width) + size_t(col);
    switch (glyph.kind) {
        case GlyphPixelKind::Mask:
            return pixel < glyph.data.size() ? glyph.data[pixel] : 0;
        case GlyphPixelKind::Colour:
            return pixel * 4 + 3 < glyph.data.size() ? glyph.data[pixel * 4 + 3] : 0;
        case GlyphPixelKind::Subpixel:
            return 0;
    }
    return 0;
}

void blend_glyph_coverage(const GlyphImage& glyph, GlyphOffset at, CoverageTarget& target,
                          uint32_t text_colour) {
    const uint8_t red = (text_colour >> 16) & 0xFF;
    const uint8_t green = (text_colour >> 8) & 0xFF;
    const uint8_t blue = text_colour & 0xFF;
    const bool white_text = red == 255 && green == 255 && blue == 255;
    for_each_covered(glyph, at, [&](int64_t x, int64_t y, uint8_t coverage, const uint8_t* rgba) {
        if (x < 0 || y < 0 || x >= target.width || y >= target.height) {
            return;
        }
        const size_t index = static_cast<size_t>(x + int64_t{target.width} * y);
        if (index < target.mask.size()) {
            const float c = coverage / 255.0f;
            float& m = target.mask[index];
            m = std::min(m + c - m * c, 1.0f);
        }
        if (index * 4 + 3 >= target.colour.size()) {
            return;
        }
        uint8_t* out = target.colour.data() + index * 4;
        if (rgba) {
            if (!(rgba[0] == 255 && rgba[1] == 255 && rgba[2] == 255)) {
                out[0] = rgba[0];
                out[1] = rgba[1];
                out[2] = rgba[2];
                out[3] = 255;
            }
        } else if (!white_text) {
            out[0] = red;
            out[1] = green;
            out[2] = blue;
            out[3] = 255;
        }
    });
}

void collect_glyph_pixels(const GlyphImage& glyph, GlyphOffset at, std::vector<GlyphPoint>& points,
                          uint32_t text_colour) {
    for_each_covered(glyph, at, [&](int64_t x, int64_t y, uint8_t coverage, const uint8_t* rgba) {
        const uint32_t colour = rgba ? (uint32_t{rgba[3]} << 24) | (uint32_t{rgba[0]} << 16) |
                                           (uint32_t{rgba[1]} << 8) | rgba[2]
                                     : (uint32_t{coverage} << 24) + (text_colour & 0x00FFFFFF);
        points.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), colour});
    });
}

}  // namespace tandra::render
