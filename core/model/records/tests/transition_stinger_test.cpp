// A stinger transition's settings as they arrive inside a transition: the video, the switch
// point in milliseconds or frames, the track matte and the sound and monitoring choices.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/transitions/transition.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

// A stinger of "s.webm" with `members` added.
std::string stinger_with(const std::string& members) {
    return R"({"type": "stinger", "path": "s.webm", )" + members + "}";
}
// Such a stinger as written back: its point, what stands between the point and "audio", and
// the members after "audio".
std::string written(const std::string& point, const std::string& after_point = "",
                    const std::string& tail = R"("monitor":false,"hide_switch":true)") {
    return R"(ok {"type":"stinger","path":"s.webm","point":)" + point + after_point +
           R"(,"audio":"fade_out_fade_in",)" + tail + R"(,"duration_ms":0})";
}

void expect_stingers(std::span<const Case> cases) {
    json::testing::expect_value_cases<Transition>(cases,
                                                  json::testing::TextCheck::without_position);
}

TEST(TransitionStinger, NeedsItsVideoAndDefaultsTheRest) {
    const std::string at_zero = R"({"unit":"ms","at":0})";
    const Case cases[] = {
        {R"({"type": "stinger"})", "missing field `path`"},
        {R"({"type": "stinger", "path": "ink_splash_color.webm"})",
         R"(ok {"type":"stinger","path":"ink_splash_color.webm","point":{"unit":"ms","at":0},)"
         R"("audio":"fade_out_fade_in","monitor":false,"hide_switch":true,"duration_ms":0})"},
        {R"({"type": 6, "path": ""})",
         R"(ok {"type":"stinger","path":"","point":{"unit":"ms","at":0},)"
         R"("audio":"fade_out_fade_in","monitor":false,"hide_switch":true,"duration_ms":0})"},
        // Only an explicit false lets the next scene show before the transition point.
        {stinger_with(R"("hide_switch": false, "monitor": true, "audio": "crossfade")"),
         R"(ok {"type":"stinger","path":"s.webm","point":{"unit":"ms","at":0},)"
         R"("audio":"crossfade","monitor":true,"hide_switch":false,"duration_ms":0})"},
        {stinger_with(R"("audio": "cut")"),
         "unknown variant `cut`, expected `fade_out_fade_in` or `crossfade`"},
        {stinger_with(R"("matte": null)"), written(at_zero)},
        {R"({"type": "stinger", "path": 1})", "invalid type: integer `1`, expected a string"},
    };
    expect_stingers(cases);
}

TEST(TransitionStinger, PointIsAUnitAndACountInAnObjectOrAnArray) {
    const std::string frame_42 = written(R"({"unit":"frames","at":42})");
    const std::string tagged = "expected adjacently tagged enum TransitionPoint";
    const Case cases[] = {
        {stinger_with(R"("point": {"unit": "frames", "at": 42})"), frame_42},
        {stinger_with(R"("point": {"at": 42, "unit": "frames", "x": 0})"), frame_42},
        {stinger_with(R"("point": {"unit": {"frames": null}, "at": 42})"), frame_42},
        {stinger_with(R"("point": ["frames", 42])"), frame_42},
        {stinger_with(R"("point": [1, 42])"), frame_42},
        {stinger_with(R"("point": {"unit": "ms", "at": 4294967295})"),
         written(R"({"unit":"ms","at":4294967295})")},
        // In an object the unit is a plain name; only the array takes its position.
        {stinger_with(R"("point": {"unit": 1, "at": 42})"),
         "invalid type: integer `1`, expected string or map"},
        {stinger_with(R"("point": {"unit": "seconds", "at": 1})"),
         "unknown variant `seconds`, expected `ms` or `frames`"},
        {stinger_with(R"("point": {"at": 500})"), "missing field `unit`"},
        {stinger_with(R"("point": {"unit": "ms"})"), "missing field `at`"},
        {stinger_with(R"("point": {"at": "x", "unit": "ms"})"),
         R"(invalid type: string "x", expected u32)"},
        {stinger_with(R"("point": {"unit": "ms", "at": -1})"),
         "invalid value: integer `-1`, expected u32"},
        {stinger_with(R"("point": {"unit": "ms", "at": 1.0})"),
         "invalid type: floating point `1.0`, expected u32"},
        {stinger_with(R"("point": [])"), "invalid length 0, " + tagged},
        {stinger_with(R"("point": ["ms"])"), "invalid length 1, " + tagged},
        {stinger_with(R"("point": ["ms", 1, 2])"),
         "invalid length 3, expected 2 elements in sequence"},
        {stinger_with(R"("point": [2, 1])"),
         "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {stinger_with(R"("point": [true, 1])"),
         "invalid type: boolean `true`, expected variant identifier"},
        {stinger_with(R"("point": "ms")"), R"(invalid type: string "ms", )" + tagged},
        {stinger_with(R"("point": null)"), "invalid type: null, " + tagged},
    };
    expect_stingers(cases);
}

TEST(TransitionStinger, MatteHoldsItsLayoutBesideInvert) {
    const std::string at_zero = R"({"unit":"ms","at":0})";
    const Case cases[] = {
        {stinger_with(R"("matte": {"kind": "mask"})"),
         written(at_zero, R"(,"matte":{"kind":"mask","invert":false})")},
        {stinger_with(R"("matte": {"invert": true, "kind": "side_by_side", "path": "x"})"),
         written(at_zero, R"(,"matte":{"kind":"side_by_side","invert":true})")},
        {stinger_with(R"("matte": {"kind": 1})"),
         written(at_zero, R"(,"matte":{"kind":"stacked","invert":false})")},
        {stinger_with(R"("matte": {"kind": "file", "path": "m.webm", "invert": false})"),
         written(at_zero, R"(,"matte":{"kind":"file","path":"m.webm","invert":false})")},
        {stinger_with(R"("matte": {"kind": "file"})"), "missing field `path`"},
        {stinger_with(R"("matte": {"invert": true})"), "missing field `kind`"},
        {stinger_with(R"("matte": {"kind": 4})"),
         "invalid value: integer `4`, expected variant index 0 <= i < 4"},
        {stinger_with(R"("matte": {"kind": "luma"})"),
         "unknown variant `luma`, expected one of `side_by_side`, `stacked`, `file`, `mask`"},
        {stinger_with(R"("matte": {"kind": "mask", "invert": null})"),
         "invalid type: null, expected a boolean"},
        {stinger_with(R"("matte": ["mask"])"), "invalid type: sequence, expected struct Matte"},
    };
    expect_stingers(cases);
}

}  // namespace
}  // namespace tandra
