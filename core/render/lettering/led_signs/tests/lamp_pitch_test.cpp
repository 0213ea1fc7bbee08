#include "render/lettering/led_signs/lamp_pitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::render {
namespace {

// Rows of '#' (ink, alpha 255), '+' (alpha 127: not ink) and '.' (clear).
struct Art {
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
};
Art art(const std::vector<std::string>& rows) {
    Art picture;
    picture.height = static_cast<uint32_t>(rows.size());
    picture.width = static_cast<uint32_t>(rows.front().size());
    for (const std::string& row : rows) {
        for (char c : row) {
            const uint8_t alpha = c == '#' ? 255 : c == '+' ? 127 : 0;
            picture.rgba.insert(picture.rgba.end(), {255, 255, 255, alpha});
        }
    }
    return picture;
}

// An "o" with strokes 2 px wide around a 3 x 3 counter, in a clear frame of one pixel.
const std::vector<std::string> ring = {
    ".........",  //
    ".#######.",  //
    ".#######.",  //
    ".##...##.",  //
    ".##...##.",  //
    ".##...##.",  //
    ".#######.",  //
    ".#######.",  //
    ".........",
};

TEST(LampInk, InkHeightSpansFromTheFirstToTheLastInkedRow) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        uint32_t height;
    };
    const Case cases[] = {
        {"no ink", {"...", "+++"}, 0},
        {"half alpha is not ink", {"+++", ".#.", "+++"}, 1},
        {"empty rows between count", {"...", "#..", "...", "...", "..#", "..."}, 4},
    };
    for (const Case& c : cases) {
        const Art picture = art(c.rows);
        EXPECT_EQ(ink_height(picture.rgba, picture.width, picture.height), c.height) << c.name;
    }
}

TEST(LampInk, StrokeAndGapsOfALetter) {
    const Art o = art(ring);
    // 24 side pixels of run 2 and 16 corner pixels of run 7: the tenth percentile is a side.
    EXPECT_EQ(stroke_width_p10(o.rgba, o.width, o.height), 2.0f);
    // Only the counter is enclosed; the clear frame touches the picture's edges.
    EXPECT_EQ(gap_widths(o.rgba, o.width, o.height), std::vector<uint32_t>(9, 3));

    // A gap enclosed only across keeps its width across; one only down, its height.
    const Art bars = art({"#..#", "#..#"});
    EXPECT_EQ(gap_widths(bars.rgba, bars.width, bars.height), std::vector<uint32_t>(4, 2));
    const Art no_ink = art({"....", "...."});
    EXPECT_EQ(stroke_width_p10(no_ink.rgba, no_ink.width, no_ink.height), std::nullopt);
}

TEST(LampInk, APictureShorterThanItsSizeIsNotRead) {
    const Art o = art(ring);
    const std::span<const uint8_t> short_buffer(o.rgba.data(), o.rgba.size() - 1);
    EXPECT_EQ(ink_height(short_buffer, o.width, o.height), 0u);
    EXPECT_EQ(stroke_width_p10(short_buffer, o.width, o.height), std::nullopt);
    EXPECT_TRUE(gap_widths(short_buffer, o.width, o.height).empty());
    EXPECT_EQ(stroke_width_p10(o.rgba, 0, o.height), std::nullopt);
    // A width whose product with the height would wrap is refused, not read past the end.
    EXPECT_TRUE(gap_widths(o.rgba, 0x80000000u, 2).empty());
}

TEST(LampPitch, FromTheMetricsOfTheFont) {
    struct Case {
        const char* name;
        GlyphMetrics metrics;
        uint32_t size_tenths;
        float pitch;
    };
    const Case cases[] = {
        {"no ink: 7.5 % of 48 px", {}, 480, 3.6f},
        {"the stroke wins over the x-height", {35.0, 3.0, 6.0}, 600, 3.0f},
        {"half the gap wins", {35.0, 4.0, 5.0}, 600, 2.5f},
        {"a seventh of the x-height", {35.0, std::nullopt, std::nullopt}, 600, 5.0f},
        {"never below 2 px", {7.0, 1.0, 1.0}, 100, 2.0f},
        {"never below a 48th of the size", {35.0, 1.0, std::nullopt}, 9600, 20.0f},
        {"never above 256 px", {7000.0, std::nullopt, std::nullopt}, 100000, 256.0f},
        {"a zero x-height counts as none", {0.0, std::nullopt, std::nullopt}, 480, 3.6f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(pitch_from_metrics(c.metrics, c.size_tenths), c.pitch) << c.name;
    }
    const Art o = art(ring);
    const Art x = art({"...", "#.#", ".#.", "#.#"});
    EXPECT_EQ(glyph_metrics_of({o.rgba, o.width, o.height}, {x.rgba, x.width, x.height}),
              (GlyphMetrics{3.0, 2.0, 3.0}));
}

TEST(LampPitch, EachFontIsMeasuredOnceAndTheCacheIsBounded) {
    int measured = 0;
    AutoPitchCache cache([&](const AutoPitchKey&) {
        ++measured;
        return GlyphMetrics{35.0, 3.0, 6.0};
    });
    const AutoPitchKey dejavu{"DejaVu Sans", 400, 600, false};
    EXPECT_FLOAT_EQ(cache.pitch(dejavu), 3.0f);
    EXPECT_FLOAT_EQ(cache.pitch(dejavu), 3.0f);
    EXPECT_EQ(measured, 1);
    EXPECT_FLOAT_EQ(cache.pitch({"DejaVu Sans", 400, 600, true}), 3.0f);
    EXPECT_EQ(measured, 2);

    for (uint32_t size = 1; cache.size() <= auto_pitch_cache_limit; ++size) {
        cache.pitch({"Many", 400, 10000 + size, false});
    }
    EXPECT_EQ(cache.size(), auto_pitch_cache_limit + 1);
    cache.pitch({"One more", 400, 600, false});
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace tandra::render
