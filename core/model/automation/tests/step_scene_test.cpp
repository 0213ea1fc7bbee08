// The steps that act on scenes, layers and text sources, and on filters.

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
#define ID2 "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c"

TEST(StepScene, ReadsLayersScenesAndTextsWithTheirDefaults) {
    static const ValueCase cases[] = {
        {R"({"kind": "toggle_item", "item": ")" ID R"(", "visible": 3})",
         R"(ok {"kind":"toggle_item","item":")" ID R"("})"},
        {R"({"kind": "restart_item", "item": ")" ID R"("})",
         R"(ok {"kind":"restart_item","item":")" ID R"("})"},
        {R"({"framing": ")" ID2 R"(", "kind": "move_to_framing", "item": ")" ID R"("})",
         R"(ok {"kind":"move_to_framing","item":")" ID R"(","framing":")" ID2 R"("})"},
        {R"({"kind": "set_item_visible", "item": ")" ID R"(", "visible": false})",
         R"(ok {"kind":"set_item_visible","item":")" ID R"(","visible":false})"},
        {R"({"kind": "set_text", "source": ")" ID R"(", "text": ""})",
         R"(ok {"kind":"set_text","source":")" ID R"(","text":""})"},
        {R"({"kind": "set_text", "source": ")" ID R"(", "text": "Hi", "typing_ms": 4294967295})",
         R"(ok {"kind":"set_text","source":")" ID R"(","text":"Hi","typing_ms":4294967295})"},
        {R"({"kind": "set_text", "source": ")" ID R"(", "text": "Hi", "typing_ms": 0})",
         R"(ok {"kind":"set_text","source":")" ID R"(","text":"Hi"})"},
        {R"({"kind": "switch_scene", "scene": ")" ID R"(", "transition": null})",
         R"(ok {"kind":"switch_scene","scene":")" ID R"("})"},
        {R"({"kind": "switch_scene", "scene": ")" ID R"(",)"
         R"( "transition": {"type": "fade", "duration_ms": 300}})",
         R"(ok {"kind":"switch_scene","scene":")" ID
         R"(","transition":{"type":"fade","duration_ms":300}})"},
        {R"({"kind": "show_in_mirror", "mirror": ")" ID R"("})",
         R"(ok {"kind":"show_in_mirror","mirror":")" ID R"(","source":null})"},
        {R"({"kind": "show_in_mirror", "mirror": ")" ID R"(", "source": ")" ID2 R"("})",
         R"(ok {"kind":"show_in_mirror","mirror":")" ID R"(","source":")" ID2 R"("})"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepScene, RefusesMissingAndMistypedMembers) {
    static const ValueCase cases[] = {
        {R"({"kind": "toggle_item"})", "missing field `item`"},
        {R"({"kind": "move_to_framing"})", "missing field `item`"},
        {R"({"kind": "move_to_framing", "item": ")" ID R"("})", "missing field `framing`"},
        {R"({"kind": "set_item_visible", "item": ")" ID R"(", "visible": 1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"kind": "set_item_visible", "item": ")" ID R"(", "visible": "true"})",
         "invalid type: string \"true\", expected a boolean"},
        {R"({"kind": "set_text", "source": ")" ID R"(", "text": "a", "typing_ms": 4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"kind": "set_text", "source": ")" ID R"(", "text": "a", "typing_ms": -1})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"kind": "set_text", "source": ")" ID R"("})", "missing field `text`"},
        {R"({"kind": "switch_scene", "scene": ")" ID R"(", "transition": "fade"})",
         "invalid type: string \"fade\", expected struct Transition"},
        {R"({"kind": "show_in_mirror", "mirror": ")" ID R"(", "source": 7})",
         "invalid type: integer `7`, expected a formatted UUID string"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepFilter, ReadsFiltersAndFades) {
    static const ValueCase cases[] = {
        {R"({"kind": "set_filter_enabled", "filter": ")" ID R"(", "enabled": true})",
         R"(ok {"kind":"set_filter_enabled","filter":")" ID R"(","enabled":true})"},
        {R"({"kind": "toggle_filter", "filter": ")" ID R"(", "x": [1]})",
         R"(ok {"kind":"toggle_filter","filter":")" ID R"("})"},
        {R"({"kind": "replay_filter", "filter": ")" ID R"("})",
         R"(ok {"kind":"replay_filter","filter":")" ID R"("})"},
        {R"({"kind": "rewind_filter", "filter": ")" ID R"("})",
         R"(ok {"kind":"rewind_filter","filter":")" ID R"("})"},
        {R"({"kind": "fade_filter", "filter": ")" ID R"(", "key": "opacity", "to": 1,)"
         R"( "duration_ms": 4294967295, "easing": null})",
         R"(ok {"kind":"fade_filter","filter":")" ID
         R"(","key":"opacity","to":1.0,"duration_ms":4294967295})"},
        {R"({"kind": "fade_filter", "filter": ")" ID R"(", "key": "k", "to": -0.5,)"
         R"( "duration_ms": 0, "easing": {"curve": "sine", "mode": "in_out"}})",
         R"(ok {"kind":"fade_filter","filter":")" ID
         R"(","key":"k","to":-0.5,"duration_ms":0,"easing":{"curve":"sine","mode":"in_out"}})"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepFilter, RefusesMissingAndMistypedMembers) {
    static const ValueCase cases[] = {
        {R"({"kind": "fade_filter", "filter": ")" ID R"(", "key": "k", "to": "1",)"
         R"( "duration_ms": 5})",
         "invalid type: string \"1\", expected f64"},
        {R"({"kind": "fade_filter", "filter": ")" ID R"(", "key": "k", "to": 1})",
         "missing field `duration_ms`"},
        {R"({"kind": "fade_filter", "filter": ")" ID R"(", "duration_ms": 5})",
         "missing field `key`"},
        {R"({"kind": "fade_filter", "filter": ")" ID R"(", "key": "k", "to": 1,)"
         R"( "duration_ms": 1.5})",
         "invalid type: floating point `1.5`, expected u32"},
        {R"({"kind": "set_filter_enabled", "filter": ")" ID R"(", "enabled": 0})",
         "invalid type: integer `0`, expected a boolean"},
        {R"({"kind": "rewind_filter"})", "missing field `filter`"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepScene, WrittenStepsReadBack) {
    expect_round_trips(Step(StepSetText{Uuid{}, "typed", 250}));
    expect_round_trips(Step(StepShowInMirror{Uuid{}, std::nullopt}));
    expect_round_trips(Step(StepFadeFilter{Uuid{}, "gain", 0.25, 10, Easing{}}));
}

}  // namespace
}  // namespace tandra
