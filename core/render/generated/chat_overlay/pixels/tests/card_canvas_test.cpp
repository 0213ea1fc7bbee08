#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/generated/chat_overlay/pixels/card_canvas.h"
#include "render/generated/chat_overlay/pixels/easing.h"
#include "render/generated/chat_overlay/pixels/look_masks.h"

namespace tandra::chat_overlay {
namespace {

TEST(ParseColour, HashNamesAndFunctionalForms) {
    struct Case {
        const char* text;
        std::optional<Rgba8> colour;
    };
    const Case cases[] = {
        {"#abc", Rgba8{170, 187, 204, 255}},
        {"#abcd", Rgba8{170, 187, 204, 221}},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#11223344", Rgba8{0x11, 0x22, 0x33, 0x44}},
        {" RED ", Rgba8{255, 0, 0, 255}},
        {"Gold", Rgba8{255, 215, 0, 255}},
        {"transparent", Rgba8{0, 0, 0, 0}},
        {"rgb(300, -5, 50%)", Rgba8{255, 0, 128, 255}},
        {"rgb(1,2)", std::nullopt},
        {"rgba(0,0,0,150%)", Rgba8{0, 0, 0, 255}},
        {"rgb(255 0 0 / 50%)", Rgba8{255, 0, 0, 128}},
        {"rgba(255,0,0,0.5)", Rgba8{255, 0, 0, 128}},
        {"rgb(a, 0, 0)", std::nullopt},
        {"blue", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_colour(c.text), c.colour) << c.text;
    }
}

TEST(RoundedRectCoverage, CirclesRectanglesAndClamps) {
    std::vector<float> square = rounded_rect_coverage(10, 10, {0, 0, 10, 10}, 0);
    for (float v : square) {
        EXPECT_FLOAT_EQ(v, 1.0f);
    }
    std::vector<float> circle = rounded_rect_coverage(10, 10, {0, 0, 10, 10}, 5);
    EXPECT_FLOAT_EQ(circle[0], 0.0f);
    EXPECT_FLOAT_EQ(circle[5 * 10 + 5], 1.0f);
    EXPECT_NEAR(circle[5 * 10 + 0], 0.972f, 0.001f);  // its centre 0.47 inside the circle
    std::vector<float> nan_radius =
        rounded_rect_coverage(10, 4, {0, 0, 10, 4}, std::numeric_limits<float>::quiet_NaN());
    std::vector<float> capsule = rounded_rect_coverage(10, 4, {0, 0, 10, 4}, 2);
    EXPECT_EQ(nan_radius, capsule);
    std::vector<float> negative = rounded_rect_coverage(10, 4, {0, 0, 10, 4}, -3);
    EXPECT_FLOAT_EQ(negative[0], 1.0f);
    std::vector<float> outside = rounded_rect_coverage(4, 4, {-2, 1, 2, 9}, 0);
    EXPECT_FLOAT_EQ(outside[0], 0.0f);
    EXPECT_FLOAT_EQ(outside[1 * 4 + 1], 1.0f);
    EXPECT_FLOAT_EQ(outside[1 * 4 + 2], 0.0f);
    for (float v : rounded_rect_coverage(4, 4, {2, 0, 2, 4}, 0)) {
        EXPECT_FLOAT_EQ(v, 0.0f);
    }
}

TEST(BlendLookChannel, SeparableModesMixedByBackdropAlpha) {
    std::array<float, 3> half{0.5f, 0.5f, 0.5f};
    std::array<float, 3> b{0.3f, 0.6f, 0.9f};
    std::array<float, 3> s{0.2f, 0.7f, 0.4f};
    for (float alpha : {0.0f, 0.4f, 1.0f}) {
        EXPECT_FLOAT_EQ(blend_look_channel("overlay", half, half, alpha, 0), 0.5f);
    }
    EXPECT_FLOAT_EQ(blend_look_channel("soft-light", half, b, 1.0f, 1), 0.6f);
    EXPECT_FLOAT_EQ(blend_look_channel("multiply", s, b, 0.0f, 2), 0.4f);
    EXPECT_FLOAT_EQ(blend_look_channel("multiply", s, b, 1.0f, 2), 0.36f);
    EXPECT_FLOAT_EQ(blend_look_channel("Overlay", s, b, 1.0f, 0), 0.2f);
    EXPECT_FLOAT_EQ(blend_look_channel("", s, b, 1.0f, 0), 0.2f);
}

TEST(RepeatingGradientColor, RepeatsEveryScaledPeriod) {
    std::vector<Rgba8> stops{{0, 0, 0, 255}, {255, 255, 255, 255}};
    Premultiplied a = repeating_gradient_color(stops, 2, 10, 7, 0.1f);
    Premultiplied b = repeating_gradient_color(stops, 2, 10, 27, 0.1f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i], b[i], 1e-5);
    }
    Premultiplied below = repeating_gradient_color(stops, 2, 10, 0.999f, 0.1f);
    EXPECT_GT(below[0], 0.99f);
}

TEST(CardCanvasPaints, GradientsBordersAndConversion) {
    std::vector<Rgba8> two{{255, 0, 0, 255}, {0, 0, 255, 255}};
    CardCanvas up = CardCanvas::transparent(4, 4);
    std::vector<float> all(16, 1.0f);
    fill_linear_gradient(up, {0, 0, 4, 4}, two, 0, all);
    EXPECT_GT(up.pixels[3 * 4][0], up.pixels[3 * 4][2]);  // bottom row: the first stop
    EXPECT_GT(up.pixels[0][2], up.pixels[0][0]);          // top row: the second
    CardCanvas right = CardCanvas::transparent(4, 4);
    fill_linear_gradient(right, {0, 0, 4, 4}, two, 90, all);
    EXPECT_GT(right.pixels[0][0], right.pixels[0][2]);  // left column: the first stop
    std::vector<Rgba8> one{{10, 20, 30, 255}};
    CardCanvas even = CardCanvas::transparent(4, 4);
    fill_linear_gradient(even, {0, 0, 4, 4}, one, 33, all);
    EXPECT_EQ(
        canvas_to_rgba8(even.pixels),
        std::vector<uint8_t>({10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255,
                              10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255,
                              10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255,
                              10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}));

    CardCanvas border = CardCanvas::transparent(10, 10);
    stroke_card_border(border, {0, 0, 10, 10}, 2, 3, {255, 255, 255, 255});
    EXPECT_FLOAT_EQ(border.pixels[3 * 10 + 3][3], 0.0f);  // the inner corner is square
    EXPECT_FLOAT_EQ(border.pixels[2 * 10 + 2][3], 1.0f);
    EXPECT_EQ(canvas_to_rgba8(CardCanvas::transparent(3, 1).pixels), std::vector<uint8_t>(12, 0));
}

TEST(GaussianBlurPlane, SmallSigmaLeavesThePlaneAndALargerOneSpreadsIt) {
    std::vector<float> plane(25, 0.0f);
    plane[12] = 1.0f;
    std::vector<float> kept = plane;
    gaussian_blur_plane(plane, 5, 5, 0.2f);
    EXPECT_EQ(plane, kept);
    gaussian_blur_plane(plane, 5, 5, 1.0f);
    EXPECT_LT(plane[12], 1.0f);
    EXPECT_GT(plane[11], 0.0f);
    EXPECT_FLOAT_EQ(plane[11], plane[13]);
}

TEST(Easing, CurvesPassThroughTheirMarks) {
    EXPECT_NEAR(ease_in_out(0), 0, 1e-6);
    EXPECT_NEAR(ease_in_out(0.5f), 0.5, 1e-6);
    EXPECT_NEAR(ease_in_out(1), 1, 1e-6);
    EXPECT_NEAR(ease_ping_pong(0.25f), 0.5, 1e-6);
    EXPECT_NEAR(ease_ping_pong(0.75f), 0.5, 1e-6);
    EXPECT_NEAR(ease_shake(0.25f), -2, 1e-5);
    EXPECT_NEAR(ease_shake(0.5f), 0, 1e-5);
    EXPECT_NEAR(ease_shake(0.75f), 2, 1e-5);
    EXPECT_FLOAT_EQ(phase_of(-500, 2000), 0.75f);
    EXPECT_FLOAT_EQ(phase_of(1234, 0), 0.0f);
}

}  // namespace
}  // namespace tandra::chat_overlay
