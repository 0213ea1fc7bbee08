#include <gtest/gtest.h>

#include "render/lettering/text_engine/glyph_image.h"

namespace tandra::render {
namespace {

GlyphImage mask(int32_t w, int32_t h, uint8_t value, int32_t left = 0, int32_t top = 0) {
    return {left, top, w, h, GlyphPixelKind::Mask, std::vector<uint8_t>(size_t(w * h), value)};
}

struct Target {
    std::vector<float> mask;
    std::vector<uint8_t> colour;
    CoverageTarget target;
    Target(int32_t w, int32_t h)
        : mask(size_t(w * h), 0), colour(size_t(w * h) * 4, 7), target{w, h, mask, colour} {}
};

TEST(GlyphCoverage, OverlapsScreenBlendAndNeverPassFull) {
    Target t(4, 4);
    const GlyphImage half = mask(2, 2, 128, 0, 2);
    blend_glyph_coverage(half, {1, 2}, t.target, 0xFFFFFFFF);
    blend_glyph_coverage(half, {1, 2}, t.target, 0xFFFFFFFF);
    const float c = 128 / 255.0f;
    EXPECT_FLOAT_EQ(t.mask[1 + 4 * 0], c + c - c * c);  // about 0.75
    EXPECT_FLOAT_EQ(t.mask[0], 0.0f);
    const GlyphImage full = mask(4, 4, 255);
    blend_glyph_coverage(full, {0, 0}, t.target, 0xFFFFFFFF);
    blend_glyph_coverage(full, {0, 0}, t.target, 0xFFFFFFFF);
    for (float m : t.mask) {
        EXPECT_FLOAT_EQ(m, 1.0f);
    }
    // White text leaves the colour layer as it was.
    EXPECT_EQ(t.colour, std::vector<uint8_t>(64, 7));
}

TEST(GlyphCoverage, ColouredTextAndColourGlyphsWriteTheColourLayer) {
    Target t(2, 1);
    blend_glyph_coverage(mask(1, 1, 200), {0, 0}, t.target, 0x80FF0000);
    EXPECT_EQ(std::vector<uint8_t>(t.colour.begin(), t.colour.begin() + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    // An emoji's white pixel changes only the coverage; its coloured pixel writes its colour.
    const GlyphImage emoji{
        0, 0, 2, 1, GlyphPixelKind::Colour, {255, 255, 255, 255, 10, 20, 30, 100}};
    Target e(2, 1);
    blend_glyph_coverage(emoji, {0, 0}, e.target, 0xFF0000FF);
    EXPECT_FLOAT_EQ(e.mask[0], 1.0f);
    EXPECT_FLOAT_EQ(e.mask[1], 100 / 255.0f);
    EXPECT_EQ(e.colour, (std::vector<uint8_t>{7, 7, 7, 7, 10, 20, 30, 255}));
}

TEST(GlyphCoverage, ClippedIntoTheTargetButCollectedWhole) {
    const GlyphImage glyph = mask(3, 2, 255, -1, 1);  // starts one left of the pen, one above
    Target t(2, 2);
    blend_glyph_coverage(glyph, {0, 0}, t.target, 0xFFFFFFFF);
    EXPECT_EQ(t.mask, (std::vector<float>{1, 1, 0, 0}));
    std::vector<GlyphPoint> points;
    collect_glyph_pixels(glyph, {0, 0}, points, 0x40123456);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points.front(), (GlyphPoint{-1, -1, 0xFF123456}));
    EXPECT_EQ(points.back(), (GlyphPoint{1, 0, 0xFF123456}));
    std::vector<GlyphPoint> colour;
    collect_glyph_pixels({0, 0, 1, 1, GlyphPixelKind::Colour, {10, 20, 30, 40}}, {5, 6}, colour, 0);
    EXPECT_EQ(colour, (std::vector<GlyphPoint>{{5, 6, 0x280A141E}}));
    std::vector<GlyphPoint> none;
    collect_glyph_pixels({0, 0, 1, 1, GlyphPixelKind::Subpixel, {255, 255, 255}}, {0, 0}, none, 0);
    collect_glyph_pixels(mask(2, 2, 0), {0, 0}, none, 0);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace tandra::render
