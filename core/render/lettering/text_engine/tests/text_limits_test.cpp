#include <gtest/gtest.h>

#include <string>

#include "render/lettering/text_engine/text_images.h"
#include "render/lettering/text_engine/text_limits.h"
#include "test_fonts.h"

namespace tandra::render {
namespace {

class TextLimitsTest : public ::testing::Test {
  protected:
    TextEngine engine = testing::pinned_engine();

    static TextSpec spec_of(std::string text, uint32_t size_tenths) {
        TextSpec spec;
        spec.text = std::move(text);
        spec.family = "DejaVu Sans";
        spec.size_tenths = size_tenths;
        return spec;
    }
};

TEST_F(TextLimitsTest, ATextWellWithinTheLimitIsDrawnAsItIs) {
    const TextSpec spec = spec_of("Twenty letters here.", 480);
    const PreparedText prepared = prepare_text(engine, spec, 8192);
    EXPECT_EQ(prepared.spec, spec);
    EXPECT_EQ(prepared.picture, render_text(engine, spec));
    EXPECT_EQ(prepared.width, prepared.picture->width);
    EXPECT_EQ(prepared.height, prepared.picture->height);
    EXPECT_EQ(measure_text(engine, spec), (TextMeasure{prepared.width, prepared.height}));
}

TEST_F(TextLimitsTest, ALongLineIsDrawnSmallerAndStandsForItsFullSize) {
    const TextSpec spec = spec_of(std::string(400, 'W'), 720);
    const TextMeasure full = measure_text(engine, spec);
    ASSERT_GT(full.width, 8192u);
    const PreparedText prepared = prepare_text(engine, spec, 8192);
    EXPECT_EQ(prepared.width, full.width);
    EXPECT_EQ(prepared.height, full.height);
    EXPECT_LE(prepared.picture->width, 8192u);
    EXPECT_LT(prepared.spec.size_tenths, 720u);
    EXPECT_EQ(prepared.spec.text, spec.text);
}

TEST_F(TextLimitsTest, BoxesShrinkByTheLimitAndTheLimitIsAtLeastSixteen) {
    TextSpec spec = spec_of("Box", 480);
    spec.text_box = TextBox{10000, 100};
    const PreparedText prepared = prepare_text(engine, spec, 8192);
    EXPECT_EQ(prepared.spec.text_box->width, 8192u);  // floor(10000 x 0.8192)
    EXPECT_EQ(prepared.spec.text_box->height, 81u);
    EXPECT_EQ(prepared.width, 10000u);
    EXPECT_EQ(prepared.height, 100u);
    EXPECT_EQ(prepared.picture->width, 8192u);

    spec.text_box = TextBox{20, 10};
    const PreparedText small = prepare_text(engine, spec, 10);
    EXPECT_EQ(small.spec.text_box->width, 16u);
    EXPECT_EQ(small.picture->width, 16u);
    EXPECT_EQ(small.width, 20u);
}

TEST_F(TextLimitsTest, ATextThatNeverFitsDrawsNothingAtItsFullSize) {
    std::string lines;
    for (int i = 0; i < 1000; ++i) {
        lines += "x\n";
    }
    const TextSpec spec = spec_of(lines, 480);
    const TextMeasure full = measure_text(engine, spec);
    const PreparedText prepared = prepare_text(engine, spec, 16);
    EXPECT_EQ(prepared.spec, spec);
    EXPECT_EQ(prepared.picture->width, 1u);
    EXPECT_EQ(prepared.picture->height, 1u);
    EXPECT_EQ(prepared.picture->pixels, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(prepared.width, full.width);
    EXPECT_EQ(prepared.height, full.height);
}

TEST_F(TextLimitsTest, AStrangersLimitCannotAskForMoreThanTheLargestPicture) {
    TextSpec spec = spec_of("Box", 480);
    spec.text_box = TextBox{100000, 2};
    const PreparedText prepared = prepare_text(engine, spec, UINT32_MAX);
    EXPECT_LE(prepared.picture->width, largest_text_side);
    EXPECT_EQ(prepared.width, 100000u);
}

TEST_F(TextLimitsTest, MeasuresFollowPadGdiAndRevealWithoutDrawing) {
    TextSpec spec = spec_of("Hello", 200);
    spec.pad = 7;
    spec.text_box = TextBox{0, 30};
    EXPECT_EQ(measure_text(engine, spec), (TextMeasure{15, 44}));
    spec.text_box.reset();
    spec.pad = 0;
    spec.reveal = RevealFrame{};
    const TextMeasure revealed = measure_text(engine, spec);
    spec.reveal.reset();
    EXPECT_EQ(revealed, measure_text(engine, spec));
    EXPECT_TRUE(engine.images.empty());
}

}  // namespace
}  // namespace tandra::render
