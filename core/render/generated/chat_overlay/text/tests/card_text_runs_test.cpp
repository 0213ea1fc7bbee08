#include "render/generated/chat_overlay/text/card_text_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra::chat_overlay {
namespace {

constexpr float hh_at_20 = 2 * 1540 * 20.0f / 2048;  // "HH" in DejaVu Sans at 20 px

CardTextStyle style(float size, float line_height) {
    CardTextStyle s;
    s.family = "DejaVu Sans";
    s.size = size;
    s.line_height = line_height;
    return s;
}

// A display font folder where DejaVu Sans (regular only) stands in for Poppins.
std::string display_folder() {
    static const std::string dir = [] {
        const std::string path =
            std::filesystem::path(render::testing::pinned_font_config()).parent_path().string() +
            "/card-display";
        std::filesystem::create_directories(path);
        std::error_code ignored;
        std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        path + "/Poppins-Regular.ttf", ignored);
        return path;
    }();
    return dir;
}

float coverage_sum(const ShapedText& shaped) {
    float sum = 0;
    for (float v : shaped.coverage) {
        sum += v;
    }
    return sum;
}

struct SizeCase {
    const char* name;
    std::string text;
    bool wrap;
    float max_width;
    uint32_t width;
    uint32_t height;
};

class CardTextSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CardTextSizes, PlanesHaveTheTextsSizeWithMargins) {
    render::TextEngine engine = render::testing::pinned_engine();
    CardTextStyle s = style(20, 24.5f);
    s.wrap = GetParam().wrap;
    s.max_width = GetParam().max_width;
    const ShapedText shaped = shape_text(engine, GetParam().text, s);
    EXPECT_EQ(shaped.margin, 1u);
    EXPECT_EQ(shaped.width, GetParam().width);
    EXPECT_EQ(shaped.height, GetParam().height);
    EXPECT_EQ(shaped.coverage.size(), size_t{shaped.width} * shaped.height);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CardTextSizes,
    ::testing::Values(SizeCase{"Empty", "", false, 0, 2, 25},
                      SizeCase{"OneLine", "HH", false, 0, 2 + 31, 25},
                      // With wrap the plane is as wide as the wrap width, whatever the text.
                      SizeCase{"WrapIsAsWideAsTheWrapWidth", "HH", true, 100, 102, 25},
                      SizeCase{"WrapBreaksIntoLines", "HH HH", true, hh_at_20 + 1, 2 + 32, 49}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardTextSizes, PlanesStayWithinTheLargestTextSide) {
    render::TextEngine engine = render::testing::pinned_engine();
    CardTextStyle s = style(20, 24);
    s.wrap = true;
    s.max_width = 4e9f;
    const ShapedText shaped = shape_text(engine, "HH", s);
    EXPECT_EQ(shaped.width, 16384u);
    EXPECT_EQ(shaped.height, 24u);
    EXPECT_EQ(shaped.coverage.size(), size_t{16384} * 24);
}

TEST(CardTextMeasure, GivesTheWidestLineThePlaneHeightAndTheMargin) {
    render::TextEngine engine = render::testing::pinned_engine();
    EngineCardText text(engine);
    const MeasuredText m = text.measure("HH", style(20, 24));
    EXPECT_NEAR(m.width, hh_at_20, 1e-3);
    EXPECT_EQ(m.height, 24);
    EXPECT_EQ(m.margin, 1);
}

TEST(SyntheticBold, BoldOfAFamilyWithoutABoldFaceIsThickened) {
    render::TextEngine engine = render::testing::pinned_engine(display_folder());
    CardTextStyle regular = style(8, 10);
    regular.family = "Poppins";
    CardTextStyle bold = regular;
    bold.weight = 700;
    EXPECT_NEAR(synthetic_bold_strength(8), 8.0f / 24 / 2, 1e-6);
    const ShapedText thin = shape_text(engine, "HH", regular);
    const ShapedText thick = shape_text(engine, "HH", bold);
    EXPECT_EQ(thin.margin, 1u);
    EXPECT_EQ(thick.margin, 2u);  // ceil(0.167) + 1
    EXPECT_EQ(thick.width, thin.width + 2);
    EXPECT_GT(coverage_sum(thick), 1.2f * coverage_sum(thin));
}

TEST(SyntheticBold, AFamilyWithABoldFaceUsesIt) {
    render::TextEngine engine = render::testing::pinned_engine();
    CardTextStyle bold = style(20, 24);
    bold.weight = 700;
    const ShapedText shaped = shape_text(engine, "HH", bold);
    EXPECT_EQ(shaped.margin, 1u);
    // DejaVu Sans Bold's H is 1714 units wide.
    EXPECT_NEAR(shaped.text_width, 2 * 1714 * 20.0f / 2048, 1e-3);
}

// How far the ink of the plane's top quarter stands right of its bottom quarter's.
float plane_lean(const ShapedText& shaped) {
    uint32_t top = shaped.height, bottom = 0;
    for (uint32_t y = 0; y < shaped.height; ++y) {
        for (uint32_t x = 0; x < shaped.width; ++x) {
            if (shaped.coverage[y * shaped.width + x] > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const uint32_t quarter = (bottom - top + 1) / 4;
    auto mean_x = [&](uint32_t from, uint32_t to) {
        double sum = 0, weight = 0;
        for (uint32_t y = from; y < to; ++y) {
            for (uint32_t x = 0; x < shaped.width; ++x) {
                sum += shaped.coverage[y * shaped.width + x] * x;
                weight += shaped.coverage[y * shaped.width + x];
            }
        }
        return static_cast<float>(sum / std::max(weight, 1e-9));
    };
    return mean_x(top, top + quarter) - mean_x(bottom + 1 - quarter, bottom + 1);
}

TEST(CardTextItalic, ItalicCardTextLeansAndKeepsItsWidth) {
    render::TextEngine engine = render::testing::pinned_engine();
    CardTextStyle upright = style(40, 48);
    CardTextStyle italic = upright;
    italic.italic = true;
    const ShapedText straight = shape_text(engine, "l", upright);
    const ShapedText leaning = shape_text(engine, "l", italic);
    EXPECT_NEAR(plane_lean(straight), 0.0f, 0.5f);
    EXPECT_GT(plane_lean(leaning), 3.0f);  // about 12 degrees over a 30 px stroke
    EXPECT_FLOAT_EQ(leaning.text_width, straight.text_width);
}

CardTextPaint red_paint() {
    CardTextPaint paint;
    paint.colour = {255, 0, 0, 255};
    return paint;
}

TEST(CardTextDraw, PaintsClipsAndKeepsEmojiColours) {
    render::TextEngine engine = render::testing::pinned_engine();
    const ShapedText shaped = shape_text(engine, "H\U0001F600", style(20, 24));
    CardCanvas canvas = CardCanvas::transparent(80, 30);
    draw_shaped_text(canvas, shaped, 0.4f, 0.4f, red_paint(), {0, 0, 80, 30});
    bool red = false, other = false;
    for (const Premultiplied& p : canvas.pixels) {
        if (p[3] > 0.5f) {
            const bool is_red = p[1] < 1e-3f && p[2] < 1e-3f;
            red |= is_red;
            other |= !is_red;
        }
    }
    EXPECT_TRUE(red);    // the letter in the paint
    EXPECT_TRUE(other);  // the emoji in its own colours

    CardCanvas clipped = CardCanvas::transparent(80, 30);
    draw_shaped_text(clipped, shaped, 0, 0, red_paint(), {0, 0, 5, 30});
    for (uint32_t y = 0; y < 30; ++y) {
        for (uint32_t x = 5; x < 80; ++x) {
            ASSERT_EQ(clipped.pixels[y * 80 + x][3], 0) << x << "," << y;
        }
    }
}

TEST(CardTextDraw, AGradientOfZeroSpanActsAsOnePixel) {
    render::TextEngine engine = render::testing::pinned_engine();
    const ShapedText shaped = shape_text(engine, "HH", style(20, 24));
    CardCanvas canvas = CardCanvas::transparent(40, 30);
    CardTextPaint paint;
    paint.gradient = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    paint.span_x0 = paint.span_x1 = 10;
    draw_shaped_text(canvas, shaped, 0, 0, paint, {0, 0, 40, 30});
    // Left of the span the gradient's first stop, right of it the last.
    bool left_red = false, right_blue = false;
    for (uint32_t y = 0; y < 30; ++y) {
        const Premultiplied& l = canvas.pixels[y * 40 + 3];
        const Premultiplied& r = canvas.pixels[y * 40 + 20];
        left_red |= l[3] > 0.5f && l[2] < 1e-3f;
        right_blue |= r[3] > 0.5f && r[0] < 1e-3f;
    }
    EXPECT_TRUE(left_red);
    EXPECT_TRUE(right_blue);
}

}  // namespace
}  // namespace tandra::chat_overlay
