#include "render/passes/move_transition/placement_maps.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

LayerTransform map(LayoutVec x, LayoutVec y, LayoutVec origin = {0, 0}) {
    LayerTransform m;
    m.x_axis = x;
    m.y_axis = y;
    m.origin = origin;
    return m;
}

Transform placed() {
    Transform t;
    t.pos = {0.25, 0.5};
    t.scale = {1, 2};
    t.three_d.yaw = 30;
    return t;
}

Transform through(const Placement& placement, const LayerTransform& m, double height = 1,
                  double outer = 1) {
    auto out = placement_through_affine(placement, m, 16.0 / 9.0, height, outer);
    EXPECT_TRUE(out);
    return out ? std::get<Free>(*out).transform : Transform{};
}

TEST(PlacementThroughAffine, ComposesPositionScaleAndTurn) {
    const Transform same = through(Free{placed()}, map({1, 0}, {0, 1}));
    EXPECT_EQ(same.pos, placed().pos);
    EXPECT_EQ(same.scale, placed().scale);
    EXPECT_EQ(same.three_d, Turn3d{});  // the 3-D turn is not carried

    const Transform doubled = through(Free{placed()}, map({2, 0}, {0, 2}, {1, 1}));
    EXPECT_EQ(doubled.pos, (std::pair<double, double>{1.5, 2}));
    EXPECT_EQ(doubled.scale, (std::pair<double, double>{2, 4}));

    // The same map over an inner frame half the outer one's height.
    const Transform halved = through(Free{placed()}, map({2, 0}, {0, 2}), 0.5, 1);
    EXPECT_EQ(halved.scale, (std::pair<double, double>{4, 8}));

    const Transform turned = through(Free{placed()}, map({0, 1}, {-1, 0}));
    EXPECT_DOUBLE_EQ(turned.rotation, 90);
    EXPECT_NEAR(turned.skew, 0, 1e-12);
    EXPECT_DOUBLE_EQ(turned.pos.first, -0.5);
    EXPECT_DOUBLE_EQ(turned.pos.second, 0.25);
}

TEST(PlacementThroughAffine, TheWholeCanvasIsAStretchedBoxOfTheInnerFrame) {
    const Transform box = through(FullCanvas{}, map({0.5, 0}, {0, 0.5}, {0.1, 0.2}), 1, 2);
    ASSERT_TRUE(box.bounds);
    EXPECT_EQ(box.bounds->kind, BoundsKind::stretch);
    EXPECT_DOUBLE_EQ(box.bounds->size.first, 16.0 / 9.0 * 0.5);
    EXPECT_DOUBLE_EQ(box.bounds->size.second, 0.5);
    EXPECT_EQ(box.bounds->stretch, (std::pair<double, double>{1, 1}));
    EXPECT_EQ(box.pos, (std::pair<double, double>{0.1, 0.2}));
}

TEST(PlacementThroughAffine, RefusesMirrorsFlatMapsAndSteepSkews) {
    EXPECT_EQ(placement_through_affine(Free{placed()}, map({-1, 0}, {0, 1}), 1, 1, 1),
              std::nullopt);
    EXPECT_EQ(placement_through_affine(Free{placed()}, map({1, 0}, {2, 0}), 1, 1, 1), std::nullopt);
    EXPECT_EQ(placement_through_affine(Free{placed()}, map({1, 0}, {100, 1}), 1, 1, 1),
              std::nullopt);
    EXPECT_TRUE(placement_through_affine(Free{placed()}, map({1, 0}, {1, 1}), 1, 1, 1));
}

}  // namespace
}  // namespace tandra::render
