#include "render/composition/layout_spine/quad_turns.h"
#include "render/composition/layout_spine/quad_spin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_spine/scene_layout.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

// One 0.5 x 0.5 colour layer at (0.5, 0.25) turned by `turn`, laid out on a 1920 x 1080 canvas.
PlacedLayer turned_layer(const Turn3d& turn, bool full_canvas = false) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = state.scene_order[0];
    const Uuid colour = add_source(state, "Colour", "tandra.color");
    set_source_property(state, colour, "size", Value{std::pair{0.5, 0.5}});
    const Uuid item = add_layer(state, scene, item_contents::Source{colour});
    change_layer(state, scene, item, [&](Item& i) {
        if (full_canvas) {
            i.placement = FullCanvas{};
            return;
        }
        Transform at;
        at.pos = {0.5, 0.25};
        at.three_d = turn;
        i.placement = Free{at};
    });
    LayoutMeasures m;
    const LayoutCanvas main = layout_canvas(*main_canvas(state));
    const CanvasFramePlan plan =
        plan_canvas_frame(LayoutContext{state, m, main, main, main, 0}, scene);
    EXPECT_EQ(plan.shown.laid_out.layers.size(), 1u);
    return plan.shown.laid_out.layers.at(0);
}

double edge_height(const PlacedLayer& q, size_t top, size_t bottom) {
    return std::hypot(q.corners[bottom][0] - q.corners[top][0],
                      q.corners[bottom][1] - q.corners[top][1]);
}

TEST(LayerTurns, AFlatOrFullCanvasLayerIsNotTurned) {
    const std::array<float, 4> flat_weights{1, 1, 1, 1};
    Turn3d wide_view;
    wide_view.fov = 90;  // a field of view alone turns nothing
    const PlacedLayer plain = turned_layer(wide_view);
    EXPECT_EQ(plain.depth, flat_weights);
    EXPECT_NEAR(plain.corners[0][0], 0.5, 1e-12);
    EXPECT_NEAR(plain.corners[2][0], 1.0, 1e-12);
    EXPECT_NEAR(plain.corners[2][1], 0.75, 1e-12);

    Turn3d yaw;
    yaw.yaw = 40;
    EXPECT_EQ(turned_layer(yaw, true).depth, flat_weights);
}

TEST(LayerTurns, AYawDrawsOneSideNearerInPerspective) {
    Turn3d yaw;
    yaw.yaw = 40;
    const PlacedLayer q = turned_layer(yaw);
    // Corners: top left, top right, bottom right, bottom left. One vertical edge is nearer and
    // taller, the other farther and shorter; their weights differ the same way.
    const double left = edge_height(q, 0, 3);
    const double right = edge_height(q, 1, 2);
    EXPECT_GT(std::abs(left - right), 0.01);
    EXPECT_NE(q.depth[0], q.depth[1]);
    EXPECT_FLOAT_EQ(q.depth[0], q.depth[3]);
    EXPECT_FLOAT_EQ(q.depth[1], q.depth[2]);
    // The taller edge is the nearer one, divided by the smaller w: its weight is the smaller.
    EXPECT_EQ(left > right, q.depth[0] < q.depth[1]);
}

TEST(LayerTurns, ARollTurnsTheQuadAboutItsPosition) {
    Turn3d roll;
    roll.roll = 90;
    const PlacedLayer q = turned_layer(roll);
    // The top left corner is the position: it stays; the others swing a quarter turn about it.
    EXPECT_NEAR(q.corners[0][0], 0.5, 1e-9);
    EXPECT_NEAR(q.corners[0][1], 0.25, 1e-9);
    const double side = std::hypot(q.corners[1][0] - 0.5, q.corners[1][1] - 0.25);
    EXPECT_NEAR(side, 0.5, 1e-6);
    EXPECT_NEAR(std::abs(q.corners[1][0] - 0.5), 0.0, 1e-6);  // along y now, not x
}

TEST(LayerTurns, ATurnThatCannotBeProjectedLeavesTheQuadsAsTheyWere) {
    PlacedLayer quad;
    quad.corners = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const PlacedLayer before = quad;
    Turn3d broken;
    broken.yaw = std::numeric_limits<double>::quiet_NaN();
    turn_quads_3d(std::span(&quad, 1), broken, {0, 0});
    EXPECT_EQ(quad.corners, before.corners);
    EXPECT_EQ(quad.depth, before.depth);
    turn_quads_3d({}, broken, {0, 0});  // no quads: nothing to do
}

TEST(LayerTurns, QuadsSpunAndScaledAboutAPoint) {
    PlacedLayer quad;
    quad.corners = {{{3, 2}, {4, 2}, {4, 3}, {3, 3}}};
    quad.crop = {0.1f, 0.2f, 0.3f, 0.4f};
    PlacedLayer same = quad;
    turn_quads(std::span(&same, 1), {2, 2}, 0, 1);
    EXPECT_EQ(same.corners, quad.corners);

    turn_quads(std::span(&quad, 1), {2, 2}, 90, 2);
    // (cx + 1, cy) goes to (cx, cy + 1), here twice as far.
    EXPECT_NEAR(quad.corners[0][0], 2, 1e-12);
    EXPECT_NEAR(quad.corners[0][1], 4, 1e-12);
    EXPECT_NEAR(quad.corners[2][0], 0, 1e-12);
    EXPECT_NEAR(quad.corners[2][1], 6, 1e-12);
    EXPECT_EQ(quad.crop, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    turn_quads({}, {0, 0}, 45, 3);  // nothing to turn
}

}  // namespace
}  // namespace tandra::render
