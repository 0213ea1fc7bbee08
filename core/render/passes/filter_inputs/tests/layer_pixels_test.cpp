#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/filter_inputs/layer_pixels.h"

namespace tandra::render {
namespace {

TEST(ColourBytes, RoundedAndClamped) {
    EXPECT_EQ(colour_bytes(std::nullopt), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(colour_bytes(std::array<float, 4>{0.5f, 1.5f, -0.2f, 0.002f}),
              (Rgba8{128, 255, 0, 1}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(colour_bytes(std::array<float, 4>{nan, 0, 1, 1}), (Rgba8{0, 0, 255, 255}));
}

TEST(SolidPixels, EveryPixelTheColour) {
    const std::vector<uint8_t> pixels = solid_pixels(2, 3, {1, 2, 3, 4});
    ASSERT_EQ(pixels.size(), 24u);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], i % 4 + 1) << i;
}

TEST(TintPixels, ColourReplacesTheBitmapsAndScalesItsAlpha) {
    struct Case {
        Rgba8 bitmap;
        std::array<float, 4> colour;
        Rgba8 expected;
    };
    const std::vector<Case> cases{
        {{9, 9, 9, 255}, {1, 0, 0, 0.5f}, {255, 0, 0, 128}},  // round(127.5)
        {{0, 0, 0, 100}, {0, 1, 0, 1}, {0, 255, 0, 100}},
        {{50, 60, 70, 0}, {0, 0, 1, 1}, {0, 0, 255, 0}},
        {{1, 1, 1, 200}, {0.2f, 0.4f, 0.6f, 0.25f}, {51, 102, 153, 50}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bitmap(c.bitmap.begin(), c.bitmap.end());
        bitmap.push_back(7);  // an incomplete pixel is kept as it is
        const std::vector<uint8_t> out = tint_pixels(bitmap, c.colour);
        ASSERT_EQ(out.size(), 5u);
        EXPECT_EQ((Rgba8{out[0], out[1], out[2], out[3]}), c.expected);
        EXPECT_EQ(out[4], 7);
    }
}

TEST(OverBackground, CompositesByTheFormula) {
    struct Case {
        Rgba8 pixel;
        Rgba8 background;
        Rgba8 expected;
    };
    const std::vector<Case> cases{
        // c = 128/255, b = 1: e = 1, red 255c, blue 255(1 - c).
        {{255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 255}},
        {{100, 100, 100, 255}, {0, 0, 0, 40}, {100, 100, 100, 255}},
        {{0, 0, 0, 0}, {10, 20, 30, 51}, {10, 20, 30, 51}},
        // b = c = 0.5: e = 0.75, each channel (x(0.25) + y(0.5)) / 0.75.
        {{255, 255, 0, 128}, {0, 255, 255, 128}, {170, 255, 85, 192}},
        {{10, 20, 30, 0}, {0, 0, 0, 0}, {10, 20, 30, 0}},  // both transparent: left alone
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> p(c.pixel.begin(), c.pixel.end());
        over_background(p, c.background);
        EXPECT_EQ((Rgba8{p[0], p[1], p[2], p[3]}), c.expected)
            << int(c.pixel[0]) << "," << int(c.pixel[3]);
    }
}

TEST(LedPitch, FirstRuleThatApplies) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        uint32_t lettering;
        uint32_t size;
        std::optional<double> spacing;
        double expected;
    };
    const std::vector<Case> cases{
        {1, 720, std::nullopt, 7},  // round(72 x 0.7 / 7)
        {2, 100, std::nullopt, 2},  // round(7 / 9) = 1, raised to 2
        {3, 900, 0.5, 7},           // lettering wins over spacing: round(63 / 9)
        {1, 100000, std::nullopt, 256},
        {0, 720, 0.01, 10.8},  // spacing x reference height, not rounded
        {0, 720, 1.0, 256},
        {0, 720, 0.0001, 2},
        {0, 720, inf, 2},
        {0, 720, std::nullopt, 5.5},  // the automatic pitch as it comes
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(led_pitch(c.lettering, c.size, c.spacing, 1080, 5.5), c.expected)
            << c.lettering << " " << c.size;
    }
}

TEST(LayerKeys, TextBlankAndPictureKeys) {
    EXPECT_TRUE(is_blank_text(""));
    EXPECT_TRUE(is_blank_text(" \t\n\v\f\r"));
    EXPECT_TRUE(is_blank_text("\u00a0\u3000\u2028"));
    EXPECT_FALSE(is_blank_text(" a "));
    EXPECT_EQ(text_layer_key("job", "1,1,1,1|solid|none|none"), "text:job|1,1,1,1|solid|none|none");
    EXPECT_EQ(picture_input_key("/p/a.gif", 12), "/p/a.gif#12");
    EXPECT_EQ(picture_input_key("/p/a.png", std::nullopt), "/p/a.png");
}

}  // namespace
}  // namespace tandra::render
