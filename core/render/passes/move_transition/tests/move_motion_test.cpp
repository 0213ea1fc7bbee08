#include "render/passes/move_transition/move_motion.h"

#include <gtest/gtest.h>

#include <limits>

namespace tandra::render {
namespace {

constexpr double aspect = 16.0 / 9.0;

TEST(GlideSettle, RunsOverTheLastStretchOfTheGlide) {
    struct Case {
        const char* what;
        double progress;
        uint32_t duration_ms;
        bool active;
        double window;
        double tilt;
    };
    const Case cases[] = {
        {"the last 320 ms of a second", 0.84, 1000, true, 0.32, -0.88125},
        {"not before the window", 0.6, 1000, false, 0.32, 0},
        {"not at the end", 1, 1000, false, 0.32, 0},
        {"at most 0.4 of a short transition", 0.8, 500, true, 0.4, -0.88125},
        {"never for length 0", 0.9, 0, false, 0, 0},
        {"never for a progress that is not a number", std::numeric_limits<double>::quiet_NaN(),
         1000, false, 0, 0},
    };
    for (const Case& c : cases) {
        const GlideSettleState settle = glide_settle_at(c.progress, c.duration_ms);
        EXPECT_EQ(settle.active, c.active) << c.what;
        EXPECT_DOUBLE_EQ(settle.window, c.window) << c.what;
        EXPECT_NEAR(settle.tilt_degrees, c.tilt, 1e-12) << c.what;
    }
    // Half-way through the window the breathe is back at 1 and the tilt is at its turn.
    EXPECT_NEAR(glide_settle_at(0.84, 1000).breathe, 1, 1e-12);
    EXPECT_NEAR(glide_settle_at(0.76, 1000).breathe, 1 + 0.5625 * 0.0246, 1e-12);
}

TEST(EdgeOffset, SendsTheCentreToEachEdge) {
    const LayoutVec c{0.5, 0.25};
    struct Case {
        MoveFrom from;
        LayoutVec offset;
    };
    const Case cases[] = {
        {MoveFrom::in_place, {0, 0}},
        {MoveFrom::left, {-(aspect + 0.5), 0}},
        {MoveFrom::right, {2 * aspect - 0.5, 0}},
        {MoveFrom::top, {0, -1.25}},
        {MoveFrom::bottom, {0, 1.75}},
        {MoveFrom::center, {aspect / 2 - 0.5, 0.25}},
    };
    for (const Case& e : cases) {
        const LayoutVec offset = edge_offset(e.from, c, aspect);
        EXPECT_DOUBLE_EQ(offset[0], e.offset[0]) << static_cast<int>(e.from);
        EXPECT_DOUBLE_EQ(offset[1], e.offset[1]) << static_cast<int>(e.from);
    }
}

TEST(EdgePlacement, LeavesHalfWayShrunkAndFaded) {
    Transform placed;
    placed.pos = {0.5, 0.25};
    placed.scale = {2, 2};
    const EdgePlacement half = edge_placement(
        Free{placed}, LayoutVec{1, 0.5}, MoveEdge{MoveFrom::left, true, true, {}}, 0.5, aspect);
    // The centre half-way to x = -aspect, the layer at half size about it, half faded.
    const double centre_x = (1 + -aspect) / 2;
    EXPECT_DOUBLE_EQ(half.transform.pos.first, centre_x - 0.25);
    EXPECT_DOUBLE_EQ(half.transform.pos.second, 0.5 - 0.125);
    EXPECT_EQ(half.transform.scale, (std::pair<double, double>{1, 1}));
    EXPECT_EQ(half.opacity, 0.5f);

    // The whole canvas leaves as a box of the frame, from the frame's middle.
    const EdgePlacement gone = edge_placement(
        FullCanvas{}, std::nullopt, MoveEdge{MoveFrom::right, false, false, {}}, 1, aspect);
    EXPECT_DOUBLE_EQ(gone.transform.pos.first, 1.5 * aspect);
    ASSERT_TRUE(gone.transform.bounds);
    EXPECT_EQ(gone.transform.bounds->size, (std::pair<double, double>{aspect, 1}));
    EXPECT_EQ(gone.opacity, std::nullopt);

    // Fully zoomed away the size stops at a ten-thousandth.
    const EdgePlacement tiny = edge_placement(
        FullCanvas{}, std::nullopt, MoveEdge{MoveFrom::in_place, true, false, {}}, 1, aspect);
    EXPECT_DOUBLE_EQ(tiny.transform.bounds->size.second, 0.0001);
}

TEST(GlideExtras, TurnAndBreatheAboutTheCentreThenOffset) {
    Transform placed;
    placed.pos = {1, 0};
    Bounds bounds;
    bounds.size = {0.5, 0.25};
    placed.bounds = bounds;
    const Transform plain = with_glide_extras(placed, {0, 0}, {0, 0.5}, GlideSettleState{});
    EXPECT_EQ(plain.pos, (std::pair<double, double>{1, 0.5}));
    EXPECT_EQ(plain.rotation, 0);

    const Transform settled =
        with_glide_extras(placed, {0, 0}, {0, 0}, GlideSettleState{true, 0.32, 90, 2});
    EXPECT_NEAR(settled.pos.first, 0, 1e-12);
    EXPECT_DOUBLE_EQ(settled.pos.second, 2);
    EXPECT_EQ(settled.scale, (std::pair<double, double>{2, 2}));
    EXPECT_EQ(settled.bounds->size, (std::pair<double, double>{1, 0.5}));
    EXPECT_EQ(settled.rotation, 90);
}

TEST(LeavingLayerOrder, UnanchoredFirstThenByAnchorStably) {
    EXPECT_EQ(leaving_layer_order({2, std::nullopt, 0, std::nullopt, 2, 1}),
              (std::vector<size_t>{1, 3, 2, 5, 0, 4}));
}

}  // namespace
}  // namespace tandra::render
