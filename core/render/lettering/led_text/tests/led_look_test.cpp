#include "render/lettering/led_text/led_look.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra::render {
namespace {

TEST(LedLookPitch, LetteringElseSpacingElseTheFont) {
    const AutoPitch seven = [](const AutoPitchKey&) { return 7.0f; };
    struct Case {
        const char* name;
        LedLettering lettering;
        std::optional<double> spacing;
        uint32_t size_tenths;
        double reference_height;
        float pitch;
    };
    const double huge = 1e308;
    const Case cases[] = {
        {"5 x 7 at 100 px", LedLettering::sign_5x7, 0.5, 1000, 1080, 10},
        {"7 x 9 at 100 px", LedLettering::sign_7x9, std::nullopt, 1000, 1080, 8},
        {"a lettering never below 2 px", LedLettering::sign_7x9, std::nullopt, 100, 1080, 2},
        {"a small spacing is raised to 2 px", LedLettering::smooth, 0.001, 480, 1000, 2},
        {"a large spacing is capped", LedLettering::smooth, 0.5, 480, 1080, 256},
        {"an infinite spacing", LedLettering::smooth, huge, 480, huge, 2},
        {"a spacing as set", LedLettering::smooth, 0.005, 480, 1080, 5.4f},
        {"no spacing: the font's pitch", LedLettering::smooth, std::nullopt, 480, 1080, 7},
    };
    for (const Case& c : cases) {
        LedSettings look;
        look.lettering = c.lettering;
        look.spacing = c.spacing;
        EXPECT_FLOAT_EQ(led_lamp_pitch(look, {"DejaVu Sans", 400, c.size_tenths, false},
                                       c.reference_height, seven),
                        c.pitch)
            << c.name;
    }
}

TEST(LedLookPitch, AFontIsMeasuredFromItsOwnInk) {
    TextEngine engine = testing::pinned_engine();
    const AutoPitchKey key{"DejaVu Sans", 400, 600, false};
    const GlyphMetrics metrics = measure_glyph_metrics(engine, key);
    ASSERT_TRUE(metrics.x_height && metrics.stroke && metrics.gap);
    // DejaVu's x-height is a little over half the size; its strokes are a few pixels at 60 px.
    EXPECT_GT(*metrics.x_height, 25.0);
    EXPECT_LT(*metrics.x_height, 40.0);
    EXPECT_GE(*metrics.stroke, 2.0);
    EXPECT_LT(*metrics.stroke, 12.0);
    EXPECT_GE(*metrics.gap, 1.0);
    const float pitch = pitch_from_metrics(metrics, key.size_tenths);
    EXPECT_GE(pitch, 2.0f);
    EXPECT_LE(pitch, *metrics.x_height / 7);
    // A font that leaves no ink (a text of nothing measured) falls back on the size.
    EXPECT_FLOAT_EQ(pitch_from_metrics({}, 480), 3.6f);
}

TEST(LedLookBlock, ThePassBlockFromTheLook) {
    LedSettings look;
    look.glow_size = 8;
    Rgba lamp{1, 0.5f, 0, 2};
    const LedText block =
        led_pass_params(look, 10, 10, 3, lamp, std::array<uint8_t, 4>{255, 0, 128, 64}, true);
    EXPECT_EQ(block.grid, (std::array<float, 4>{10, 10, 4, 4}));
    EXPECT_FLOAT_EQ(block.look[0], 3);
    EXPECT_FLOAT_EQ(block.look[1], 0.72f * 3 / 2);
    EXPECT_FLOAT_EQ(block.look[2], 0.06f);
    EXPECT_FLOAT_EQ(block.look[3], 0.45f);
    EXPECT_FLOAT_EQ(block.glow[0], 12);  // 3 x 8 x 0.5
    EXPECT_FLOAT_EQ(block.glow[1], 12);  // ceil(8 x 1.5) capped at 12
    EXPECT_FLOAT_EQ(block.glow[2], 0);   // the picture's own colours
    EXPECT_FLOAT_EQ(block.color[0], 1);
    EXPECT_NEAR(block.color[1], 0.214041f, 1e-5);
    EXPECT_FLOAT_EQ(block.color[2], 0);
    EXPECT_FLOAT_EQ(block.color[3], 1);  // alpha clamped only
    EXPECT_FLOAT_EQ(block.background[0], 1);
    EXPECT_NEAR(block.background[2], 0.2158605f, 1e-5);
    EXPECT_NEAR(block.background[3], 64 / 255.0f, 1e-6);

    // An empty area still has one lamp; a small glow one tap; a look's colour wins.
    look.glow_size = 0.5;
    look.color = Rgba{0, 0, 1, 1};
    const LedText small = led_pass_params(look, 0, 0, 1, lamp, std::nullopt, true);
    EXPECT_EQ(small.grid, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(small.look[0], 2);  // the pitch is at least 2
    EXPECT_FLOAT_EQ(small.glow[0], 0.5f);
    EXPECT_FLOAT_EQ(small.glow[1], 1);
    EXPECT_FLOAT_EQ(small.glow[2], 1);
    EXPECT_EQ(lamp, (Rgba{0, 0, 1, 1}));
    EXPECT_EQ(small.background, (std::array<float, 4>{}));
}

}  // namespace
}  // namespace tandra::render
