// The look block of a layer: which looks need one, how far a border, a tube and a glow reach
// beyond the picture, the colour stops with an ambient colour, and the border's animation over
// its period.

#include <gtest/gtest.h>

#include <cmath>

#include "model/records/values/new_id.h"
#include "render/composition/layout_groups/look_params.h"

namespace tandra::render {
namespace {

tandra::Look bordered(double width, tandra::BorderAlign align, double glow = 0) {
    tandra::Look look;
    Border border;
    border.width = width;
    border.glow = glow;
    border.colors = {Rgba{0, 0, 1, 1}};
    border.align = align;
    look.border = border;
    return look;
}

tandra::Look tube(double width, tandra::BorderAlign align, double thickness, bool twin) {
    tandra::Look look = bordered(width, align);
    look.border->style = BorderStyle::tube;
    look.border->thickness = thickness;
    look.border->twin = twin;
    return look;
}

constexpr std::array<double, 2> picture{200, 100};

TEST(LookParams, OnlyALookThatDrawsSomethingGetsABlock) {
    tandra::Look square;
    tandra::Look rounded;
    rounded.radius = 12;
    tandra::Look one_corner;
    one_corner.radii = CornerRadii{0, 0, 5, 0};
    tandra::Look circle;
    circle.shape = Shape::circle;
    tandra::Look not_a_number;
    not_a_number.radius = std::nan("");
    struct Case {
        const char* name;
        tandra::Look look;
        bool block;
    } const cases[] = {
        {"square corners", square, false},
        {"a corner radius that is not a number", not_a_number, false},
        {"a border of no width and no glow", bordered(0, tandra::BorderAlign::outside), false},
        {"rounded corners", rounded, true},
        {"one rounded corner", one_corner, true},
        {"a circle", circle, true},
        {"an inside border", bordered(10, tandra::BorderAlign::inside), true},
        {"a glow alone", bordered(0, tandra::BorderAlign::outside, 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(look_params(new_id(), c.look, picture, 0, nullptr).has_value(), c.block);
    }
    EXPECT_FALSE(look_params(new_id(), rounded, {0, 100}, 0, nullptr).has_value());
    EXPECT_FALSE(look_params(new_id(), rounded, {200, NAN}, 0, nullptr).has_value());
    const auto round = look_params(new_id(), rounded, picture, 0, nullptr);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->block.radii, (std::array<float, 4>{12, 12, 12, 12}));
    EXPECT_EQ(round->reach, 0);
    EXPECT_EQ(round->block.size, (std::array<float, 2>{200, 100}));
}

TEST(LookParams, TheQuadGrowsByWhatTheBorderTubeAndGlowReachOutside) {
    tandra::Look thick = tube(4, tandra::BorderAlign::inside, 20, false);
    struct Case {
        const char* name;
        tandra::Look look;
        double reach;
    } const cases[] = {
        {"a flat border outside", bordered(10, tandra::BorderAlign::outside), 10},
        {"a flat border centred", bordered(10, tandra::BorderAlign::center), 5},
        {"a flat border inside", bordered(10, tandra::BorderAlign::inside), 0},
        {"a glow reaches twice its length", bordered(10, tandra::BorderAlign::outside, 3), 16},
        // -width / 2 + outside + thickness / 2, or the band's outside share when larger.
        {"a tube outside", tube(10, tandra::BorderAlign::outside, 3, false), 10},
        {"a tube inside, its glass past the edge", tube(2, tandra::BorderAlign::inside, 6, false),
         2},
        // Twin tubes with a gap of max(thickness, 2) between them.
        {"twin tubes inside", tube(4, tandra::BorderAlign::inside, 3, true), 2.5},
        {"thin twin tubes keep a gap of 2", tube(4, tandra::BorderAlign::inside, 1, true), 0},
        {"the reach takes the tube's own thickness", thick, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto params = look_params(new_id(), c.look, picture, 0, nullptr);
        ASSERT_TRUE(params);
        EXPECT_DOUBLE_EQ(params->reach, c.reach);
    }
    // The drawn glass is held to 1.5 to 12 pixels.
    const auto params = look_params(new_id(), thick, picture, 0, nullptr);
    EXPECT_FLOAT_EQ(params->block.tube[0], 12);
    EXPECT_EQ(params->block.style, 1u);
    EXPECT_EQ(
        look_params(new_id(), tube(4, tandra::BorderAlign::inside, 1, true), picture, 0, nullptr)
            ->block.style,
        1u | twin_tube_bit);
}

TEST(LookParams, AtMostEightColourStopsTakeTheAmbientColourAndKeepTheirAlpha) {
    tandra::Look look = bordered(4, tandra::BorderAlign::inside);
    look.border->colors.assign(9, Rgba{0, 0, 1, 0.5f});
    look.border->colors[8] = Rgba{1, 0, 0, 1};
    const auto plain = look_params(new_id(), look, picture, 0, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->block.ncolors, 8u);
    EXPECT_EQ(plain->block.colors[7], (std::array<float, 4>{0, 0, 1, 0.5f}));
    BorderReaction live;
    live.glow = BorderGlow{{1, 0, 0}, 2};  // a strength of 2 counts as 1
    const auto tinted = look_params(new_id(), look, picture, 0, &live);
    for (const auto& stop : tinted->block.colors) {
        const std::array<float, 4> red{1, 0, 0, 0.5f};
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(stop[k], red[k], 1e-6);
    }
    live.glow = BorderGlow{{1, 0, 0}, 0.25f};
    const auto quarter = look_params(new_id(), look, picture, 0, &live);
    EXPECT_NEAR(quarter->block.colors[0][0], 0.25f, 1e-6);
    EXPECT_NEAR(quarter->block.colors[0][2], 0.75f, 1e-6);
}

TEST(LookParams, TheBorderPulsesAndTravelsOverItsPeriod) {
    struct Case {
        const char* name;
        BorderMotion motion;
        uint32_t period_ms;
        int64_t time_ms;
        float spin;
        float intensity;
    } const cases[] = {
        {"still", BorderMotion::still, 1000, 250, 0.25f, 1},
        {"pulse at a quarter", BorderMotion::pulse, 1000, 250, 0.25f, 1},
        {"pulse at three quarters", BorderMotion::pulse, 1000, 750, 0.25f, 0.55f},
        {"pulse at the start", BorderMotion::pulse, 1000, 3000, 0.25f, 0.775f},
        {"travelling", BorderMotion::move, 1000, 2500, 0.75f, 1},
        {"a period of 0 counts as 100", BorderMotion::move, 0, 1050, 0.75f, 1},
        {"before 1970", BorderMotion::move, 1000, -250, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tandra::Look look = bordered(4, tandra::BorderAlign::inside);
        look.border->angle = 90;
        look.border->motion = c.motion;
        look.border->period_ms = c.period_ms;
        const auto params = look_params(new_id(), look, picture, c.time_ms, nullptr);
        ASSERT_TRUE(params);
        EXPECT_NEAR(params->block.spin, c.spin, 1e-6);
        EXPECT_NEAR(params->block.intensity, c.intensity, 1e-6);
    }
}

TEST(LookParams, APhaseIsAlwaysWithinItsPeriod) {
    struct Case {
        uint32_t period_ms;
        int64_t time_ms;
        double phase;
    } const cases[] = {
        {1000, 0, 0},   {1000, 999, 0.999},       {1000, -1, 0.999},        {0, 150, 0.5},
        {50, 25, 0.25}, {1000, INT64_MIN, 0.192}, {1000, INT64_MAX, 0.807},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time_ms);
        const double phase = look_phase(c.period_ms, c.time_ms);
        EXPECT_NEAR(phase, c.phase, 1e-9);
        EXPECT_GE(phase, 0);
        EXPECT_LT(phase, 1);
    }
}

}  // namespace
}  // namespace tandra::render
