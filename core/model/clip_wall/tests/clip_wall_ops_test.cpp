// The clip-wall operations: their JSON form and what each does to the wall's state.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "json/testing/record_test_support.h"
#include "model/clip_wall/clip_wall_layout.h"
#include "model/clip_wall/clip_wall_ops.h"

namespace tandra {
namespace {

constexpr double wide = 16.0 / 9.0;
constexpr int64_t t0 = 1'700'000'000'000;
const Uuid scene_id = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-0000000000aa");

std::string op_outcome(std::string_view text) {
    return json::testing::without_position(json::testing::text_outcome<ClipWallOp>(text));
}

TEST(ClipWallOp, ReadsAndWritesEveryVariant) {
    const json::testing::Case cases[] = {
        {R"({"op": "pause"})", R"(ok {"op":"pause"})"},
        {R"({"op": "set_folder", "folder": "D:\\clips"})",
         R"(ok {"op":"set_folder","folder":"D:\\clips"})"},
        {R"({"op": "highlight"})", R"(ok {"op":"highlight","tile":null})"},
        {R"({"op": "highlight", "tile": 4})", R"(ok {"op":"highlight","tile":4})"},
        {R"({"op": "dim_others", "on": true})", R"(ok {"op":"dim_others","on":true})"},
        {R"({"op": "swap", "tile": 2, "show": "0192f3a0-7a5e-7000-8000-0000000000aa"})",
         R"(ok {"op":"swap","tile":2,"show":"0192f3a0-7a5e-7000-8000-0000000000aa"})"},
        {R"({"op": "swap", "tile": 2})", R"(ok {"op":"swap","tile":2,"show":null})"},
        {R"({"op": "focus", "tile": 3, "finish": true})",
         R"(ok {"op":"focus","tile":3,"finish":true})"},
        {R"({"op": "focus", "finish": false})", R"(ok {"op":"focus","tile":null})"},
        {R"({"op": "build_out"})", R"(ok {"op":"build_out","tile":null,"delay_ms":0})"},
        {R"({"op": "build_out", "tile": 1, "delay_ms": 250})",
         R"(ok {"op":"build_out","tile":1,"delay_ms":250})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(json::testing::text_outcome<ClipWallOp>(c.input), c.text);
        EXPECT_EQ(json::testing::value_outcome<ClipWallOp>(c.input), c.text);
    }
    EXPECT_EQ(op_outcome(R"({"op": "set_folder"})"), "missing field `folder`");
    EXPECT_EQ(op_outcome(R"({"op": "dim_others"})"), "missing field `on`");
    EXPECT_EQ(op_outcome(R"({"op": "swap", "show": null})"), "missing field `tile`");
    EXPECT_EQ(op_outcome(R"({"op": "dim_others", "on": true, "on": false})"),
              "duplicate field `on`");
    // The dim_others body in its array form holds exactly its one member.
    EXPECT_EQ(json::testing::value_outcome<ClipWallOp>(R"(["dim_others", false])"),
              R"(ok {"op":"dim_others","on":false})");
    EXPECT_EQ(json::testing::value_outcome<ClipWallOp>(R"(["dim_others"])"),
              "invalid length 0, expected struct variant Op::DimOthers with 1 element");
    EXPECT_EQ(json::testing::value_outcome<ClipWallOp>(R"(["dim_others", true, true])"),
              "invalid length 2, expected 1 element in sequence");
    // A tile or node that may be none has none for its default, so a body may stop before it.
    EXPECT_EQ(json::testing::value_outcome<ClipWallOp>(R"(["highlight"])"),
              R"(ok {"op":"highlight","tile":null})");
    EXPECT_EQ(json::testing::value_outcome<ClipWallOp>(R"(["swap", 2])"),
              R"(ok {"op":"swap","tile":2,"show":null})");
    EXPECT_EQ(json::testing::value_outcome<ClipWallOp>(R"(["build_out", null, 40])"),
              R"(ok {"op":"build_out","tile":null,"delay_ms":40})");
    EXPECT_EQ(op_outcome(R"({"op": "dim_others", "on": 1})"),
              "invalid type: integer `1`, expected a boolean");
    EXPECT_EQ(
        op_outcome(R"({"op": "Highlight", "tile": 4})").rfind("unknown variant `Highlight`", 0),
        0u);
}

class ClipWallOps : public ::testing::Test {
  protected:
    ClipWallSettings settings;

    void SetUp() override {
        settings.tiling = WallTiling::grid;
        settings.drift_speed = 0;
    }
    WallState apply(const ClipWallOp& op, int64_t now) {
        settings.state = apply_wall_op(settings, op, wide, 1.0, 1080, now);
        return settings.state;
    }
};

TEST_F(ClipWallOps, PauseAndResumeBankTheEasedMotion) {
    apply(wall_ops::Pause{}, t0);
    EXPECT_EQ(settings.state.drift, (Drift{true, static_cast<double>(t0), t0}));
    const WallState paused = settings.state;
    EXPECT_EQ(apply(wall_ops::Pause{}, t0 + 5), paused);
    apply(wall_ops::Resume{}, t0 + 300);
    EXPECT_DOUBLE_EQ(settings.state.drift.value_ms, t0 + 243.75);
    EXPECT_FALSE(settings.state.drift.paused);
    apply(wall_ops::ToggleDrift{}, t0 + 2300);
    EXPECT_DOUBLE_EQ(settings.state.drift.value_ms, t0 + 243.75 + 1600);
    EXPECT_TRUE(settings.state.drift.paused);
}

TEST_F(ClipWallOps, HighlightAndDimChangeOnlyWhenTheyDiffer) {
    apply(wall_ops::Highlight{4}, t0);
    apply(wall_ops::Highlight{4}, t0 + 10);
    EXPECT_EQ(settings.state.highlight_at_ms, t0);
    // 4 + 30 names the same tile of the 6 by 5 pattern.
    apply(wall_ops::Highlight{34}, t0 + 20);
    EXPECT_EQ(settings.state.highlight_at_ms, t0);
    apply(wall_ops::Highlight{std::nullopt}, t0 + 30);
    EXPECT_FALSE(settings.state.highlight);
    const WallState off = settings.state;
    EXPECT_EQ(apply(wall_ops::Highlight{std::nullopt}, t0 + 40), off);
    apply(wall_ops::DimOthers{true}, t0 + 50);
    apply(wall_ops::DimOthers{true}, t0 + 60);
    EXPECT_EQ(settings.state.dim_at_ms, t0 + 50);
}

TEST_F(ClipWallOps, SwapAndPutBack) {
    apply(wall_ops::Swap{2, scene_id}, t0);
    EXPECT_EQ(settings.state.swaps.at(2), scene_id);
    EXPECT_EQ(settings.state.swapped_copy.at(2), (TileCopy{1, 0}));
    apply(wall_ops::Swap{2, std::nullopt}, t0 + 100);
    EXPECT_TRUE(settings.state.swaps.empty());
    EXPECT_TRUE(settings.state.swapped_copy.empty());
    EXPECT_EQ(settings.state.unswaps.at(2), (Unswap{scene_id, t0 + 100}));
    // Swapping again clears the fade; putting back a tile that shows its clip changes nothing.
    apply(wall_ops::Swap{32, scene_id}, t0 + 200);
    EXPECT_TRUE(settings.state.unswaps.empty());
    apply(wall_ops::Swap{2, std::nullopt}, t0 + 300);
    EXPECT_EQ(settings.state.unswaps.at(2), (Unswap{scene_id, t0 + 300}));
    EXPECT_TRUE(settings.state.swaps.empty());
}

TEST_F(ClipWallOps, FocusPullBackAndBuildOut) {
    apply(wall_ops::Focus{3, false}, t0);
    EXPECT_EQ(settings.state.focus, (WallFocus{3, 2, 0}));
    EXPECT_FALSE(settings.state.focus_from);
    const WallState before = settings.state;
    apply(wall_ops::Focus{3, true}, t0 + 100);
    WallState expected = before;
    expected.focus_finish = true;
    EXPECT_EQ(settings.state, expected);

    apply(wall_ops::Focus{std::nullopt, true}, t0 + 200);
    EXPECT_FALSE(settings.state.focus);
    EXPECT_EQ(settings.state.focus_from, (WallFocus{3, 2, 0}));
    EXPECT_FALSE(settings.state.focus_finish);
    EXPECT_EQ(settings.state.focus_at_ms, t0 + 200);

    // Build-out with nothing in focus centres on the tile the view came from.
    apply(wall_ops::BuildOut{std::nullopt, 4294967295u}, t0 + 300);
    EXPECT_EQ(settings.state.build, (WallBuild{2, 0, t0 + 300 + 4294967295ll}));
    apply(wall_ops::BuildOut{std::nullopt, 10}, std::numeric_limits<int64_t>::max() - 5);
    EXPECT_EQ(settings.state.build->at_ms, std::numeric_limits<int64_t>::max());

    apply(wall_ops::Focus{8, false}, t0 + 400);
    apply(wall_ops::PullBack{std::nullopt}, t0 + 500);
    EXPECT_FALSE(settings.state.focus);
    EXPECT_EQ(settings.state.focus_from, (WallFocus{8, 1, 1}));
    EXPECT_TRUE(settings.state.pull_back);
    EXPECT_EQ(settings.state.focus_at_ms, t0 + 500);
    const WallState pulled = settings.state;
    EXPECT_EQ(apply(wall_ops::PullBack{std::nullopt}, t0 + 600), pulled);
}

TEST_F(ClipWallOps, ReshuffleKeepsTheLastPressesAndResetKeepsThem) {
    for (int64_t i = 0; i < 600; ++i) {
        apply(wall_ops::Reshuffle{}, t0 + i);
    }
    EXPECT_EQ(settings.state.reshuffles, 600u);
    ASSERT_EQ(settings.state.press_ms.size(), 512u);
    EXPECT_EQ(settings.state.press_ms.front(), t0 + 88);
    EXPECT_EQ(settings.state.press_ms.back(), t0 + 599);

    settings.state.reshuffles = std::numeric_limits<uint32_t>::max();
    apply(wall_ops::Reshuffle{}, t0 + 700);
    EXPECT_EQ(settings.state.reshuffles, std::numeric_limits<uint32_t>::max());

    apply(wall_ops::Highlight{1}, t0);
    apply(wall_ops::Swap{1, scene_id}, t0);
    const WallState before = settings.state;
    apply(wall_ops::Reset{}, t0 + 800);
    WallState kept;
    kept.drift = before.drift;
    kept.reshuffles = before.reshuffles;
    kept.reshuffle_at_ms = before.reshuffle_at_ms;
    kept.press_ms = before.press_ms;
    EXPECT_EQ(settings.state, kept);

    // A wall that never reshuffled nor paused is back to the empty state.
    settings.state = WallState{};
    apply(wall_ops::Highlight{1}, t0);
    EXPECT_EQ(apply(wall_ops::Reset{}, t0 + 1), WallState{});
}

TEST(ClipWallShownNodes, ListsSwapsOfClipWallsOnly) {
    Source wall;
    wall.type_id = "tandra.clip_wall";
    WallState state;
    const Uuid other = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-0000000000bb");
    state.swaps = {{10, scene_id}, {9, other}};
    wall.props.values.insert_or_assign("wall_state",
                                       Value(PropertyOpaque{write_wall_state(state)}));
    EXPECT_EQ(wall_shown_nodes(wall), (std::vector<Uuid>{other, scene_id}));
    wall.type_id = "tandra.media";
    EXPECT_TRUE(wall_shown_nodes(wall).empty());
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(ClipWallStoring, EmptyStatesRemoveThePropertyAndFramesFollowTheCanvas) {
    EXPECT_FALSE(wall_state_value(WallState{}));
    WallState highlighted;
    highlighted.highlight = 3;
    const std::optional<Value> stored = wall_state_value(highlighted);
    ASSERT_TRUE(stored);
    PropertyBag bag;
    bag.values.insert_or_assign("wall_state", *stored);
    EXPECT_EQ(read_wall_state(bag), highlighted);

    ClipWallSettings s;
    EXPECT_EQ(wall_layout_frame(s, nullptr), (WallLayoutFrame{16.0 / 9.0, 1.0, 1080.0}));
    Canvas vertical;
    vertical.resolution = {1080, 1920};
    vertical.reference_height_px = 1920;
    EXPECT_EQ(wall_layout_frame(s, &vertical), (WallLayoutFrame{0.5625, 1.0, 1920.0}));
    vertical.resolution.height = 0;
    EXPECT_EQ(wall_layout_frame(s, &vertical), (WallLayoutFrame{16.0 / 9.0, 1.0, 1080.0}));
    s.size = std::pair{4.0, 3.0};
    EXPECT_EQ(wall_layout_frame(s, nullptr), (WallLayoutFrame{4.0, 3.0, 1080.0}));
}

}  // namespace
}  // namespace tandra
