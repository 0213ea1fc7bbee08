#include <gtest/gtest.h>

#include <cmath>

#include "render/lettering/text_engine/text_fitting.h"
#include "test_fonts.h"

namespace tandra::render {
namespace {

class TextFittingTest : public ::testing::Test {
  protected:
    TextEngine engine = testing::pinned_engine();

    static TextSpec boxed(std::string text, uint32_t size_tenths, TextBox box) {
        TextSpec spec;
        spec.text = std::move(text);
        spec.family = "DejaVu Sans";
        spec.size_tenths = size_tenths;
        spec.text_box = box;
        return spec;
    }
};

TEST_F(TextFittingTest, ABoxTextThatFitsKeepsItsTextAndSize) {
    const TextFit fit = fit_text(engine, boxed("one two three four", 200, {100, 100}));
    EXPECT_EQ(fit.text, "one two three four");
    EXPECT_EQ(fit.lines, 2u);
    EXPECT_FLOAT_EQ(fit.size_px, 20.0f);
}

TEST_F(TextFittingTest, FitSearchesTheLargestSizeInTenths) {
    const TextSpec spec = boxed("Hello wonderful world", 480, {200, 60, true, 120});
    ASSERT_FALSE(fits_box(engine, spec, 48));
    const TextFit fit = fit_text(engine, spec);
    EXPECT_EQ(fit.text, spec.text);
    EXPECT_EQ(fit.lines, 2u);  // two lines at about 24 px rather than one at 48
    EXPECT_GE(fit.size_px, 12.0f);
    EXPECT_LT(fit.size_px, 48.0f);
    EXPECT_TRUE(fits_box(engine, spec, fit.size_px));
    EXPECT_FALSE(fits_box(engine, spec, fit.size_px + 0.1));
}

TEST_F(TextFittingTest, TextsThatCannotFitAreShortenedWithAnEllipsis) {
    struct Case {
        TextSpec spec;
        std::string text;
        uint64_t lines;
        float size;
    };
    const std::string long_text = "one two three four five six seven eight nine ten";
    const Case cases[] = {
        // Fit on but too long even at the smallest size: shortened at the smallest size.
        {boxed(long_text, 480, {100, 20, true, 120}), "one two three…", 1, 12},
        // Fit off and three lines too many: cut to the two lines the height allows, breaking
        // inside a word when that keeps more.
        {boxed(long_text, 200, {100, 50}), "one two three fo…", 2, 20},
        // A line limit below what the height allows.
        {boxed(long_text, 200, {100, 125, false, 0, 2}), "one two three fo…", 2, 20},
        // A box lower than one line still allows one; the ellipsis comes even after the
        // whole text.
        {boxed("Hello", 200, {200, 5}), "Hello…", 1, 20},
        // Nothing fits: the ellipsis alone.
        {boxed("Hello", 200, {0, 5}), "…", 1, 20},
    };
    for (const Case& c : cases) {
        const TextFit fit = fit_text(engine, c.spec);
        EXPECT_EQ(fit.text, c.text) << c.spec.text;
        EXPECT_EQ(fit.lines, c.lines) << c.spec.text;
        EXPECT_FLOAT_EQ(fit.size_px, c.size) << c.spec.text;
    }
}

TEST_F(TextFittingTest, FreeTextIsNotLaidOut) {
    TextSpec spec;
    spec.text = "a\nb\n";
    spec.size_tenths = 333;
    const TextFit fit = fit_text(engine, spec);
    EXPECT_EQ(fit.text, "a\nb\n");
    EXPECT_EQ(fit.lines, 3u);
    EXPECT_FLOAT_EQ(fit.size_px, 33.3f);
    spec.text = "";
    EXPECT_EQ(fit_text(engine, spec).lines, 1u);
}

TEST_F(TextFittingTest, FreeTextMeasuresItsWidestLineAndLines) {
    TextSpec spec;
    spec.text = "Hello\nHello Hello";
    spec.family = "DejaVu Sans";
    spec.size_tenths = 200;
    const FreeTextMeasure measure = measure_free_text(engine, spec);
    const float widest = measure.layout.runs[1].line_w;
    EXPECT_EQ(measure.width, static_cast<uint32_t>(std::ceil(widest)) + 2);
    EXPECT_EQ(measure.height, 49u);  // ceil(2 x 24.2)
    spec.align = 2;
    const FreeTextMeasure right = measure_free_text(engine, spec);
    EXPECT_NEAR(right.layout.runs[0].glyphs[0].x, std::ceil(widest) - right.layout.runs[0].line_w,
                1e-3);
    spec.line_permille = 1500;
    EXPECT_EQ(measure_free_text(engine, spec).height, 60u);
}

TEST_F(TextFittingTest, GdiSizingUsesTheDefaultFontsCell) {
    TextSpec spec;
    spec.family = "Inter";
    spec.size_tenths = 480;
    spec.gdi_sizing = true;
    spec.text_box = TextBox{100, 100, true, 200};
    const TextSpec sized = apply_gdi_sizing(engine, spec);
    EXPECT_EQ(sized.size_tenths, 397u);
    EXPECT_EQ(sized.line_permille, 1210);
    EXPECT_EQ(sized.text_box->min_tenths, 165u);
    EXPECT_FALSE(sized.gdi_sizing);
    // A GDI-sized box text fits at its pixel size.
    spec.text = "Hi";
    EXPECT_FLOAT_EQ(fit_text(engine, spec).size_px, 39.7f);
}

}  // namespace
}  // namespace tandra::render
