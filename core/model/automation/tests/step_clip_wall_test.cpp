// The clip-wall steps with their operations, the freeze step and the neon-sign steps.

#include <gtest/gtest.h>

#include "json/testing/record_test_support.h"
#include "model/automation/step.h"

namespace tandra {
namespace {

using json::testing::expect_round_trips;
using json::testing::expect_value_cases;
using json::testing::TextCheck;
using json::testing::ValueCase;

#define ID "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"
#define WALL R"({"kind": "clip_wall", "source": ")" ID R"(", )"
#define WALL_OUT R"(ok {"kind":"clip_wall","source":")" ID R"(",)"

TEST(StepClipWall, ReadsEachOperationFromTheStepObject) {
    static const ValueCase cases[] = {
        {WALL R"("op": "pause", "tile": 3})", WALL_OUT R"("op":"pause"})"},
        {WALL R"("op": "set_folder", "folder": " C:\\clips "})",
         WALL_OUT R"("op":"set_folder","folder":" C:\\clips "})"},
        {WALL R"("op": "swap", "tile": 4, "show": ")" ID R"("})",
         WALL_OUT R"("op":"swap","tile":4,"show":")" ID R"("})"},
        {WALL R"("op": "swap", "tile": 0})", WALL_OUT R"("op":"swap","tile":0,"show":null})"},
        {WALL R"("op": 6, "tile": 1})", WALL_OUT R"("op":"swap","tile":1,"show":null})"},
        {WALL R"("op": 11})", WALL_OUT R"("op":"build_out","tile":null,"delay_ms":0})"},
        {WALL R"("op": "highlight", "tile": null})", WALL_OUT R"("op":"highlight","tile":null})"},
        {WALL R"("op": "dim_others", "on": false})", WALL_OUT R"("op":"dim_others","on":false})"},
        {WALL R"("op": "focus", "finish": false, "tile_from": "steps.pick.tile"})",
         WALL_OUT R"("op":"focus","tile":null,"tile_from":"steps.pick.tile"})"},
        {WALL R"("op": "focus", "tile": 2, "finish": true})",
         WALL_OUT R"("op":"focus","tile":2,"finish":true})"},
        {WALL R"("op": "pull_back", "tile_from": null})",
         WALL_OUT R"("op":"pull_back","tile":null})"},
        {WALL R"("op": "reset", "folder": 5})", WALL_OUT R"("op":"reset"})"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepClipWall, RefusesMissingAndBadOperations) {
    static const ValueCase cases[] = {
        {WALL R"("tile": 2})", "missing field `op`"},
        {R"({"kind": "clip_wall", "tile": 2})", "missing field `source`"},
        {R"({"kind": "clip_wall", "op": "nope", "tile_from": 3})",
         "invalid type: integer `3`, expected a string"},
        {WALL R"("op": "swap"})", "missing field `tile`"},
        {WALL R"("op": "swap", "tile": null})", "invalid type: unit value, expected u32"},
        {WALL R"("op": 12})", "invalid value: integer `12`, expected variant index 0 <= i < 12"},
        {WALL R"("op": -1})", "invalid type: integer `-1`, expected variant identifier"},
        {WALL R"("op": "Swap"})",
         "unknown variant `Swap`, expected one of `set_folder`, `pause`, `resume`, "
         "`toggle_drift`, `highlight`, `dim_others`, `swap`, `focus`, `pull_back`, `reshuffle`, "
         "`reset`, `build_out`"},
        {WALL R"("op": "highlight", "tile": -1})", "invalid value: integer `-1`, expected u32"},
        {WALL R"("op": "highlight", "tile": 4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {WALL R"("op": "highlight", "tile": 2.0})",
         "invalid type: floating point `2.0`, expected u32"},
        {WALL R"("op": "dim_others"})", "missing field `on`"},
        {WALL R"("op": "dim_others", "on": 1})", "invalid type: integer `1`, expected a boolean"},
        {WALL R"("op": "set_folder"})", "missing field `folder`"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepClipWall, ReadsPicksAndFreezesWithTheirDefaults) {
    static const ValueCase cases[] = {
        {R"({"kind": "clip_wall_pick", "source": ")" ID R"("})",
         R"(ok {"kind":"clip_wall_pick","source":")" ID R"(","margin":0.05})"},
        {R"({"kind": "clip_wall_pick", "source": ")" ID R"(", "margin": 0,)"
         R"( "seed": 18446744073709551615, "scene": ")" ID R"(", "partly": true, "center": true})",
         R"(ok {"kind":"clip_wall_pick","source":")" ID R"(","margin":0.0,)"
         R"("seed":18446744073709551615,"scene":")" ID R"(","partly":true,"center":true})"},
        {R"({"kind": "clip_wall_pick", "source": ")" ID R"(", "seed": null, "scene": null})",
         R"(ok {"kind":"clip_wall_pick","source":")" ID R"(","margin":0.05})"},
        {R"({"kind": "clip_wall_pick", "source": ")" ID R"(", "margin": "0.1"})",
         "invalid type: string \"0.1\", expected f64"},
        {R"({"kind": "clip_wall_pick", "source": ")" ID R"(", "margin": null})",
         "invalid type: unit value, expected f64"},
        {R"({"kind": "clip_wall_pick", "source": ")" ID R"(", "seed": -1})",
         "invalid value: integer `-1`, expected u64"},
        {R"({"kind": "clip_wall_pick", "source": ")" ID R"(", "partly": null})",
         "invalid type: unit value, expected a boolean"},
        {R"({"kind": "clip_wall_pick"})", "missing field `source`"},
        {R"({"kind": "freeze"})", R"(ok {"kind":"freeze","to":"on"})"},
        {R"({"kind": "freeze", "wall": ")" ID R"(", "tile": 3, "tile_from": "", "to": "toggle"})",
         R"(ok {"kind":"freeze","wall":")" ID R"(","tile":3,"tile_from":"","to":"toggle"})"},
        {R"({"kind": "freeze", "node": ")" ID R"(", "wall": null, "tile": null})",
         R"(ok {"kind":"freeze","node":")" ID R"(","to":"on"})"},
        {R"({"kind": "freeze", "to": "Toggle"})",
         "unknown variant `Toggle`, expected one of `on`, `off`, `toggle`"},
        {R"({"kind": "freeze", "to": null})", "invalid type: unit value, expected string or map"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepNeon, ReadsSignsBurstsAndColors) {
    static const ValueCase cases[] = {
        {R"({"kind": "neon_sign", "source": ")" ID R"(", "op": {"ignite": null}})",
         R"(ok {"kind":"neon_sign","source":")" ID R"(","op":"ignite"})"},
        {R"({"kind": "neon_sign", "source": ")" ID R"("})", "missing field `op`"},
        {R"({"kind": "neon_sign", "source": ")" ID R"(", "op": "power down"})",
         "unknown variant `power down`, expected `ignite` or `power_down`"},
        {R"({"kind": "neon_sign", "source": ")" ID R"(", "op": true})",
         "invalid type: boolean `true`, expected string or map"},
        {R"({"kind": "neon_burst", "source": ")" ID R"(", "parts": 0, "duration_ms": 0,)"
         R"( "color": null})",
         R"(ok {"kind":"neon_burst","source":")" ID R"(","parts":0,"duration_ms":0})"},
        {R"({"kind": "neon_burst", "duration_ms": 9, "color": "#ff3fb4", "parts": 2,)"
         R"( "source": ")" ID R"("})",
         R"(ok {"kind":"neon_burst","source":")" ID
         R"(","parts":2,"color":"#ff3fb4","duration_ms":9})"},
        {R"({"kind": "neon_burst", "source": ")" ID R"("})", "missing field `parts`"},
        {R"({"kind": "neon_burst"})", "missing field `source`"},
        {R"({"kind": "neon_burst", "source": ")" ID R"(", "parts": 1})",
         "missing field `duration_ms`"},
        {R"({"kind": "neon_burst", "source": ")" ID R"(", "parts": 4294967296,)"
         R"( "duration_ms": 1})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"kind": "neon_colors", "source": ")" ID R"(", "mode": "cycle"})",
         R"(ok {"kind":"neon_colors","source":")" ID R"(","mode":"cycle"})"},
        {R"({"kind": "neon_colors", "source": ")" ID R"(", "mode": "single",)"
         R"( "palette": "anything", "holiday": "christmas", "by_date": false})",
         R"(ok {"kind":"neon_colors","source":")" ID
         R"(","mode":"single","palette":"anything","holiday":"christmas","by_date":false})"},
        {R"({"kind": "neon_colors", "source": ")" ID R"(", "mode": "holiday",)"
         R"( "holiday": "easter"})",
         "unknown variant `easter`, expected one of `christmas`, `halloween`, `valentines`, "
         "`july_4th`"},
        {R"({"kind": "neon_colors", "source": ")" ID R"(", "mode": "own", "by_date": 1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"kind": "neon_colors", "source": ")" ID R"(", "mode": null})",
         "invalid type: unit value, expected string or map"},
        {R"({"kind": "neon_colors", "source": ")" ID R"("})", "missing field `mode`"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepClipWall, WrittenStepsReadBack) {
    expect_round_trips(Step(StepClipWall{Uuid{}, wall_ops::Focus{7, true}, "steps.a.tile"}));
    expect_round_trips(Step(StepClipWall{Uuid{}, wall_ops::BuildOut{std::nullopt, 40}, {}}));
    expect_round_trips(Step(StepClipWallPick{Uuid{}, 0.2, 9, Uuid{}, true, false}));
    expect_round_trips(Step(StepFreeze{{}, Uuid{}, 2, {}, Switch::off}));
    expect_round_trips(
        Step(StepNeonColors{Uuid{}, ColorMode::holiday, {}, Holiday::july_4th, true}));
}

}  // namespace
}  // namespace tandra
