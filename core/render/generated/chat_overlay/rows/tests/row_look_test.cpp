#include "render/generated/chat_overlay/rows/row_look.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tandra::chat_overlay {
namespace {

chat::Look galaxy() {
    chat::Look look;
    look.kind = "galaxy";
    look.radius = 6;
    look.pad = 2;
    look.stops = {{255, 255, 255, 255}};
    look.background = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    return look;
}

float at(const std::vector<float>& plane, const LookFrame& f, uint32_t x, uint32_t y) {
    return plane[size_t{y} * f.width + x];
}

TEST(LookFrame, AGalaxyWithoutHaloOrShadowsIsExactlyTheBubble) {
    const LookFrame f = prepare_look_frame(galaxy(), 20, 300, 540, 40, 2);
    EXPECT_EQ(f.rise, 0u);
    EXPECT_EQ(f.x, 20u);
    EXPECT_EQ(f.width, 300u);
    EXPECT_EQ(f.height, 40u);
    ASSERT_TRUE(f.look);
    EXPECT_EQ(f.look->name, "galaxy");
    EXPECT_EQ(f.look->c1, 300u);
    EXPECT_EQ(f.look->r1, 40u);
}

TEST(LookFrame, MarginsComeFromTheWidestHaloOrShadowTimesTheScale) {
    struct Case {
        const char* name;
        float halo_blur;  // the halo's second blur value; < 0: no halo
        float spread;
        float shadow_blur;  // < 0: no shadow
        float x0;
        uint32_t rise, x, width;
    };
    const Case cases[] = {
        // 2.5 x 10 + 4 = 29 at s = 2: 58 around a bubble at 100 .. 400.
        {"halo", 10, 4, -1, 100, 58, 42, 416},
        // 1.25 x 8 = 10 at s = 2; the halo's 2.5 x 2 + 1 = 6 is smaller.
        {"shadow wins", 2, 1, 8, 100, 20, 80, 340},
        // The frame keeps inside the row picture on the left and the right.
        {"clipped", 10, 4, -1, 10, 58, 0, 540},
        // A stranger's blur of a million pixels reaches no farther than the bound.
        {"bounded", 1e6f, 0, -1, 100, 256, 0, 540},
    };
    for (const Case& c : cases) {
        chat::Look look = galaxy();
        look.kind = "frame";
        if (c.halo_blur >= 0) {
            look.halo = chat::LookHaloField{c.spread,         8,         {{0, 255, 0, 255}},
                                            {2, c.halo_blur}, {0.5f, 1}, 1000};
        }
        if (c.shadow_blur >= 0) {
            look.shadows = {{c.shadow_blur, {0, 0, 0, 255}}};
        }
        const float width = c.name == std::string_view("clipped") ? 520 : 300;
        const LookFrame f = prepare_look_frame(look, c.x0, width, 540, 40, 2);
        EXPECT_EQ(f.rise, c.rise) << c.name;
        EXPECT_EQ(f.x, c.x) << c.name;
        EXPECT_EQ(f.width, c.width) << c.name;
        EXPECT_EQ(f.height, 40 + 2 * c.rise) << c.name;
    }
}

TEST(LookFrame, TheGalaxyRingAndItsDiagonalColours) {
    const LookFrame f = prepare_look_frame(galaxy(), 0, 200, 200, 40, 1);
    const LookState& s = *f.look;
    // The ring is the 2 px between the shape and its inset; the middle is not part of it.
    EXPECT_NEAR(at(s.galaxy_text_coverage, f, 100, 0), 1.0f, 1e-3);
    EXPECT_NEAR(at(s.galaxy_text_coverage, f, 100, 20), 0.0f, 1e-3);
    EXPECT_NEAR(at(s.coverage, f, 100, 20), 1.0f, 1e-3);
    // Along the diagonal from red at the top-left to blue at the bottom-right.
    for (uint32_t x : {1u, 100u, 198u}) {
        const float t = ((x + 0.5f - 100) + (20.5f - 20)) / 240 + 0.5f;
        const Premultiplied c = s.stars[size_t{20} * f.width + x];
        EXPECT_NEAR(c[0], std::round(255 * (1 - t)) / 255, 1e-4) << x;
        EXPECT_NEAR(c[2], std::round(255 * t) / 255, 1e-4) << x;
    }
    const Premultiplied middle = s.stars[size_t{20} * f.width + 100];
    EXPECT_FLOAT_EQ(middle[3], 1.0f);
}

TEST(LookFrame, ShadowsLieOutsideTheShapeWithTheFirstOnTop) {
    chat::Look look = galaxy();
    look.kind = "frame";
    look.shadows = {{4, {255, 0, 0, 255}}, {4, {0, 0, 255, 255}}};
    const LookFrame f = prepare_look_frame(look, 50, 100, 200, 40, 1);
    const LookState& s = *f.look;
    ASSERT_EQ(f.rise, 5u);
    const Premultiplied inside = s.base[size_t{25} * f.width + 50];
    EXPECT_FLOAT_EQ(inside[3], 0.0f);
    const Premultiplied beside = s.base[size_t{25} * f.width + 3];  // 2 px left of the shape
    EXPECT_GT(beside[3], 0.05f);
    EXPECT_GT(beside[0], beside[2]);              // the red one is over the blue one
    EXPECT_TRUE(s.galaxy_text_coverage.empty());  // a "frame" has no ring
}

TEST(LookFrame, TheHaloAtItsPeakReachesFartherThanAtRest) {
    chat::Look look = galaxy();
    look.halo = chat::LookHaloField{2, 8, {{0, 255, 0, 255}}, {1, 6}, {0.25f, 0.75f}, 1200};
    look.flow = chat::LookFlowField{2, 3000, true};
    const LookFrame f = prepare_look_frame(look, 100, 200, 600, 40, 1);
    const LookState& s = *f.look;
    ASSERT_EQ(f.rise, 17u);  // 2.5 x 6 + 2
    const uint32_t far_above = 2;
    EXPECT_GT(at(s.halo_peak, f, 200, far_above), at(s.halo_rest, f, 200, far_above) + 0.01f);
    ASSERT_TRUE(s.halo.has_value());
    EXPECT_FLOAT_EQ(s.halo->lowest, 0.25f);
    EXPECT_FLOAT_EQ(s.halo->highest, 0.75f);
    EXPECT_EQ(s.halo->pulse_ms, 1200u);
    ASSERT_TRUE(s.flow.has_value());
    EXPECT_EQ(s.flow->period_ms, 3000u);
    // Painted, the halo shows green above the row.
    const std::vector<uint8_t> painted = paint_look(s, 0);
    const uint8_t* p = &painted[4 * (size_t{16} * f.width + 100)];  // above the shape
    EXPECT_GT(p[3], 0);
    EXPECT_EQ(p[1], 255);
}

}  // namespace
}  // namespace tandra::chat_overlay
