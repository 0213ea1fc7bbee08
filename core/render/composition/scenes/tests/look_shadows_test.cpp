#include <gtest/gtest.h>

#include "render/composition/scenes/look_shadows.h"

namespace tandra::render {
namespace {

// A layer whose look frame is 40 x 20 units, placed by `corners` (top left, top right, bottom
// right, bottom left), with one halo moved 4 units right and 2 down, softened by 3.
PlacedLayer layer_at(std::array<LayoutPoint, 4> corners) {
    PlacedLayer layer;
    layer.corners = corners;
    layer.local = {{{0, 0}, {40, 0}, {40, 20}, {0, 20}}};
    Look look;
    look.size = {40, 20};
    look.halos[0] = {{4, 2}, 3, 0.5f, {1, 0, 0, 1}};
    look.nhalos = 1;
    layer.look = look;
    return layer;
}

struct PlacedCase {
    const char* name;
    std::array<LayoutPoint, 4> corners;
    float offset_x;
    float offset_y;
    float radius;
};

TEST(LookHaloShadows, TheHaloFollowsTheLayersPlacement) {
    const PlacedCase cases[] = {
        // 100 frame units to one layout unit.
        {"as placed", {{{0, 0}, {0.4, 0}, {0.4, 0.2}, {0, 0.2}}}, 0.04f, 0.02f, 0.03f},
        {"twice the size", {{{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.5}, {0.1, 0.5}}}, 0.08f, 0.04f, 0.06f},
        // A quarter turn clockwise: the frame's right is the layout's down.
        {"turned a quarter", {{{0.2, 0}, {0.2, 0.4}, {0, 0.4}, {0, 0}}}, -0.02f, 0.04f, 0.03f},
        {"mirrored", {{{0.4, 0}, {0, 0}, {0, 0.2}, {0.4, 0.2}}}, -0.04f, 0.02f, 0.03f},
    };
    for (const PlacedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LayerShadow> shadows = look_halo_shadows(layer_at(c.corners));
        ASSERT_EQ(shadows.size(), 1u);
        EXPECT_NEAR(shadows[0].offset_x, c.offset_x, 1e-6);
        EXPECT_NEAR(shadows[0].offset_y, c.offset_y, 1e-6);
        EXPECT_NEAR(shadows[0].radius, c.radius, 1e-6);
        const std::array<float, 4> colour{1, 0, 0, 0.5f};
        EXPECT_EQ(shadows[0].colour, colour);
    }
}

TEST(LookHaloShadows, NoShadowsWithoutHalosOrFromAFrameFoldedToALine) {
    PlacedLayer plain = layer_at({{{0, 0}, {0.4, 0}, {0.4, 0.2}, {0, 0.2}}});
    plain.look->nhalos = 0;
    EXPECT_TRUE(look_halo_shadows(plain).empty());
    PlacedLayer no_look = plain;
    no_look.look.reset();
    EXPECT_TRUE(look_halo_shadows(no_look).empty());
    PlacedLayer folded = layer_at({{{0, 0}, {0.4, 0}, {0.4, 0.2}, {0, 0.2}}});
    folded.local = {{{0, 0}, {40, 0}, {40, 0}, {0, 0}}};
    EXPECT_TRUE(look_halo_shadows(folded).empty());
}

TEST(LookHaloShadows, AtMostFourOfTheLooksHalosInTheirOrder) {
    PlacedLayer layer = layer_at({{{0, 0}, {0.4, 0}, {0.4, 0.2}, {0, 0.2}}});
    for (size_t i = 0; i < layer.look->halos.size(); ++i)
        layer.look->halos[i] = {{float(i), 0}, 0, 1, {0, 0, 0, 1}};
    layer.look->nhalos = 7;
    const std::vector<LayerShadow> shadows = look_halo_shadows(layer);
    ASSERT_EQ(shadows.size(), 4u);
    for (size_t i = 0; i < shadows.size(); ++i)
        EXPECT_NEAR(shadows[i].offset_x, float(i) / 100, 1e-6);
}

}  // namespace
}  // namespace tandra::render
