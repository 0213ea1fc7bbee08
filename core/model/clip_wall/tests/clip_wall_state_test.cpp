// A clip wall's state record: its JSON form in "wall_state", the tile-keyed maps, and the drift
// clock it carries.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "json/testing/record_test_support.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/clip_wall/clip_wall_state.h"

namespace tandra {
namespace {

using json::testing::expect_value_cases;
using json::testing::TextCheck;
using json::testing::ValueCase;

constexpr std::string_view id_a = "0192f3a0-7a5e-7000-8000-000000000001";
constexpr std::string_view empty_written =
    R"(ok {"drift":{"paused":false,"value_ms":0.0,"anchor_ms":0}})";

std::string with_id(std::string text) {
    for (size_t at = text.find('U'); at != std::string::npos; at = text.find('U')) {
        text.replace(at, 1, id_a);
    }
    return text;
}

TEST(ClipWallState, ReadsObjectsAndArraysWithTheirDefaults) {
    const ValueCase cases[] = {
        {"{}", std::string(empty_written)},
        {"[]", std::string(empty_written)},
        {R"({"highlight": null})", std::string(empty_written)},
        {R"({"highlight": 4, "dim_others": true})",
         R"(ok {"drift":{"paused":false,"value_ms":0.0,"anchor_ms":0},"highlight":4,"dim_others":true})"},
        {R"({"drift": {"paused": true}})",
         R"(ok {"drift":{"paused":true,"value_ms":0.0,"anchor_ms":0}})"},
        {R"({"focus": {"tile": 2, "col": -1, "row": 0}})",
         R"(ok {"drift":{"paused":false,"value_ms":0.0,"anchor_ms":0},"focus":{"tile":2,"col":-1,"row":0}})"},
        {R"({"focus": [2, -1, 0]})",
         R"(ok {"drift":{"paused":false,"value_ms":0.0,"anchor_ms":0},"focus":{"tile":2,"col":-1,"row":0}})"},
        {with_id(R"({"swaps": {"10": "U", "9": "U"}})"),
         with_id(
             R"(ok {"drift":{"paused":false,"value_ms":0.0,"anchor_ms":0},"swaps":{"9":"U","10":"U"}})")},
        {R"({"swapped_copy": {"3": [-2, 5]}})",
         R"(ok {"drift":{"paused":false,"value_ms":0.0,"anchor_ms":0},"swapped_copy":{"3":[-2,5]}})"},
        {with_id(R"({"unswaps": {"1": ["U", -7]}, "press_ms": [5, 6]})"),
         with_id(
             R"(ok {"drift":{"paused":false,"value_ms":0.0,"anchor_ms":0},"unswaps":{"1":["U",-7]},"press_ms":[5,6]})")},
        // Failures.
        {R"({"highlight": -1})", "invalid value: integer `-1`, expected u32"},
        {R"({"dim_others": null})", "invalid type: null, expected a boolean"},
        {R"({"swaps": null})", "invalid type: null, expected a map"},
        {with_id(R"({"swaps": {"three": "U"}})"),
         "invalid value: expected key to be a number in quotes"},
        {with_id(R"({"swaps": {"03": "U"}})"),
         "invalid value: expected key to be a number in quotes"},
        {with_id(R"({"swaps": {"3.0": "U"}})"),
         "invalid value: expected key to be a number in quotes"},
        {with_id(R"({"swaps": {"4294967296": "U"}})"),
         "invalid value: integer `4294967296`, expected u32"},
        {with_id(R"({"swaps": {"-1": "U"}})"), "invalid value: integer `-1`, expected u32"},
        {R"({"swapped_copy": {"3": [-2]}})", "invalid length 1, expected a tuple of size 2"},
        // Text reading stops at the extra element.
        {R"({"swapped_copy": {"3": [-2, 5, 0]}})",
         "invalid length 3, expected fewer elements in array",
         {},
         "trailing characters"},
        {R"({"swapped_copy": {"3": 4}})", "invalid type: integer `4`, expected a tuple of size 2"},
        {R"({"focus": {"tile": 2, "col": -1}})", "missing field `row`"},
        {R"({"build": [0, 0]})", "invalid length 2, expected struct Build with 3 elements"},
        {R"({"press_ms": 5})", "invalid type: integer `5`, expected a sequence"},
        {"[{}, null, 0, false, 0, {}, {}, null, null, 0, false, false, 0, 0, null, {}, [], 1]",
         "invalid length 18, expected fewer elements in array",
         {},
         "trailing characters"},
        {"7", "invalid type: integer `7`, expected struct State"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(json::testing::value_outcome<WallState>(c.input), c.value);
        EXPECT_EQ(json::testing::without_position(json::testing::text_outcome<WallState>(c.input)),
                  c.text.empty() ? c.value : c.text);
    }
}

TEST(ClipWallState, NamesGivenTwiceAreRefusedFromText) {
    EXPECT_EQ(json::testing::without_position(
                  json::testing::text_outcome<WallState>(R"({"dim_at_ms": 1, "dim_at_ms": 2})")),
              "duplicate field `dim_at_ms`");
}

TEST(ClipWallState, RoundTripsAFullState) {
    WallState s;
    s.drift = {true, 1234.5, -3};
    s.highlight = 7;
    s.highlight_at_ms = 1;
    s.dim_others = true;
    s.dim_at_ms = 2;
    s.swaps = {{9, Uuid{}}, {10, Uuid{}}};
    s.swapped_copy = {{9, {-1, 4}}};
    s.focus = WallFocus{3, -9, 9};
    s.focus_from = WallFocus{4, 0, 0};
    s.focus_at_ms = 5;
    s.focus_finish = true;
    s.pull_back = true;
    s.reshuffles = 4294967295u;
    s.reshuffle_at_ms = 6;
    s.build = WallBuild{1, 2, 3};
    s.unswaps = {{4294967295u, {Uuid{}, -8}}};
    s.press_ms = {1, 2, 3};
    json::testing::expect_round_trips(s);
}

TEST(ClipWallState, ReadsFromTheBagOrGivesTheEmptyState) {
    const auto stored = [](std::string_view text) {
        PropertyBag bag;
        auto parsed = json::parse_json_value(text);
        EXPECT_TRUE(parsed) << text;
        bag.values.insert_or_assign("wall_state", Value(PropertyOpaque{*parsed}));
        return bag;
    };
    EXPECT_EQ(read_wall_state(PropertyBag{}), WallState{});
    EXPECT_EQ(read_wall_state(stored(R"({"highlight": 4})")).highlight, 4u);
    // One unreadable member makes the whole state unreadable.
    EXPECT_EQ(read_wall_state(stored(R"({"highlight": 4, "focus": {"tile": 2, "col": 1}})")),
              WallState{});
    PropertyBag wrong_kind;
    wrong_kind.values.insert_or_assign("wall_state", Value(PropertyText{R"({"highlight": 4})"}));
    EXPECT_EQ(read_wall_state(wrong_kind), WallState{});
}

TEST(ClipWallState, WritesDriftAndUnswapValues) {
    EXPECT_EQ(json::to_compact_text(write_drift_value({true, 1234.5, 0})),
              R"({"anchor_ms":0,"paused":true,"value_ms":1234.5})");
    EXPECT_EQ(json::to_compact_text(write_unswap_value({Uuid{}, -42})),
              R"(["00000000-0000-0000-0000-000000000000",-42])");
    EXPECT_EQ(json::to_compact_text(write_wall_state(WallState{})),
              R"({"drift":{"anchor_ms":0,"paused":false,"value_ms":0.0}})");
}

TEST(ClipWallState, DriftClockEasesInAndOut) {
    constexpr int64_t t = 1'700'000'000'000;
    struct Row {
        Drift drift;
        int64_t now;
        double motion;
    };
    const Row rows[] = {
        {{false, 0, 0}, t, static_cast<double>(t)},  // never paused: absolute time
        {{true, 0, 0}, t, 0.0},                      // paused with only "paused": stays 0
        {{false, 100, t}, t + 400, 100 + 400.0 * 400.0 / 1600.0},
        {{false, 100, t}, t + 2000, 100 + 1600.0},
        {{true, 100, t}, t + 300, 100 + 300 - 300.0 * 300.0 / 1600.0},
        {{true, 100, t}, t + 5000, 500.0},
        {{false, 100, t}, t - 50, 100.0},  // before the anchor: no motion yet
        // Stored extremes stay finite instead of overflowing.
        {{false, 0, INT64_MIN + 1}, INT64_MAX, 0x1p64 - 400.0},
    };
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(drift_time_ms(r.drift, r.now), r.motion) << r.now;
    }
}

}  // namespace
}  // namespace tandra
