// The steps that act on sound, media and outputs, and those that set variables, drive plug-ins
// and operate timers.

#include <gtest/gtest.h>

#include <cmath>

#include "json/testing/record_test_support.h"
#include "model/automation/step.h"

namespace tandra {
namespace {

using json::testing::expect_round_trips;
using json::testing::expect_value_cases;
using json::testing::TextCheck;
using json::testing::value_outcome;
using json::testing::ValueCase;

#define ID "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"

TEST(StepMedia, ReadsMutingVolumesMediaAndOutputs) {
    static const ValueCase cases[] = {
        {R"({"kind": "set_muted", "source": ")" ID R"(", "to": "toggle"})",
         R"(ok {"kind":"set_muted","source":")" ID R"(","to":"toggle"})"},
        {R"({"kind": "set_muted", "source": ")" ID R"(", "to": {"off": null}})",
         R"(ok {"kind":"set_muted","source":")" ID R"(","to":"off"})"},
        {R"({"kind": "set_volume", "source": ")" ID R"("})",
         R"(ok {"kind":"set_volume","source":")" ID R"(","gain_db":null})"},
        {R"({"kind": "set_volume", "source": ")" ID R"(", "gain_db": null})",
         R"(ok {"kind":"set_volume","source":")" ID R"(","gain_db":null})"},
        {R"({"kind": "set_volume", "source": ")" ID R"(", "gain_db": -6})",
         R"(ok {"kind":"set_volume","source":")" ID R"(","gain_db":-6.0})"},
        // Beyond the 32-bit range the gain would be infinite, which is written as silent and
        // read back as another step: refused.
        {R"({"kind": "set_volume", "source": ")" ID R"(", "gain_db": 1e300})",
         "invalid value: floating point `1e300`, expected f32"},
        {R"({"kind": "restart_media", "source": ")" ID R"(", "from": 0})",
         R"(ok {"kind":"restart_media","source":")" ID R"("})"},
        {R"({"kind": "output", "to": "on", "output": "replay_buffer"})",
         R"(ok {"kind":"output","output":"replay_buffer","to":"on"})"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepMedia, RefusesMissingAndMistypedMembers) {
    static const ValueCase cases[] = {
        {R"({"kind": "set_muted", "source": ")" ID R"(", "to": "Toggle"})",
         "unknown variant `Toggle`, expected one of `on`, `off`, `toggle`"},
        {R"({"kind": "set_muted", "source": ")" ID R"(", "to": true})",
         "invalid type: boolean `true`, expected string or map"},
        {R"({"kind": "set_muted", "source": ")" ID R"(", "to": 1})",
         "invalid type: integer `1`, expected string or map"},
        {R"({"kind": "set_muted"})", "missing field `source`"},
        {R"({"kind": "set_volume", "source": ")" ID R"(", "gain_db": "-6"})",
         "invalid type: string \"-6\", expected f32"},
        {R"({"kind": "output", "output": "stream"})", "missing field `to`"},
        {R"({"kind": "output", "to": "on"})", "missing field `output`"},
        {R"({"kind": "output", "output": "recording", "to": "on"})",
         "unknown variant `recording`, expected one of `stream`, `record`, `replay_buffer`, "
         "`virtual_camera`"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepMedia, AGainThatIsNotFiniteIsWrittenAsSilent) {
    const Step step = StepSetVolume{Uuid{}, std::nanf("")};
    EXPECT_EQ(write_step(step).value(),
              R"({"kind":"set_volume","source":"00000000-0000-0000-0000-000000000000",)"
              R"("gain_db":null})");
    expect_round_trips(Step(StepSetVolume{Uuid{}, -12.5f}));
}

TEST(StepVariables, ReadsVariablesAndAssignments) {
    static const ValueCase cases[] = {
        {R"({"kind": "set_variable", "name": "score", "value": ""})",
         R"(ok {"kind":"set_variable","name":"score","value":""})"},
        {R"({"kind": "set_variable", "name": "score"})", "missing field `value`"},
        {R"({"kind": "assign", "name": "count", "value": {"kind": "reference", "name": "a"}})",
         R"(ok {"kind":"assign","name":"count","scope":"local",)"
         R"("value":{"kind":"reference","name":"a"}})"},
        {R"({"kind": "assign", "name": "n", "scope": "session",)"
         R"( "value": {"kind": "literal", "value": {"type": "number", "value": 2}}})",
         R"(ok {"kind":"assign","name":"n","scope":"session",)"
         R"("value":{"kind":"literal","value":{"type":"number","value":2.0}}})"},
        {R"({"kind": "assign", "value": {"kind": "template", "text": "x"}})",
         "missing field `name`"},
        // The outer "kind" is no kind of the expression's.
        {R"({"kind": "assign", "name": "n", "value": {"text": "x"}})", "missing field `kind`"},
        {R"({"kind": "assign", "name": "n", "scope": "global",)"
         R"( "value": {"kind": "template", "text": "x"}})",
         "unknown variant `global`, expected `local` or `session`"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepPlugin, ReadsSettingsAndActions) {
    static const ValueCase cases[] = {
        {R"({"kind": "set_plugin_setting", "source": ")" ID R"(", "key": "enabled",)"
         R"( "switch": "toggle", "value": null})",
         R"(ok {"kind":"set_plugin_setting","source":")" ID
         R"(","key":"enabled","switch":"toggle"})"},
        {R"({"kind": "set_plugin_setting", "source": ")" ID R"(", "key": "",)"
         R"( "value": {"t": "int", "v": 3}, "switch": "on"})",
         R"(ok {"kind":"set_plugin_setting","source":")" ID
         R"(","key":"","value":{"t":"int","v":3},"switch":"on"})"},
        {R"({"kind": "set_plugin_setting", "source": ")" ID R"(", "key": "k",)"
         R"( "switch": "flip"})",
         "unknown variant `flip`, expected one of `on`, `off`, `toggle`"},
        {R"({"kind": "set_plugin_setting", "source": ")" ID R"(", "key": "k",)"
         R"( "value": {"t": "number", "v": 3}})",
         "unknown variant `number`, expected one of `bool`, `int`, `float`, `vec2`, `rect`, "
         "`color`, `enum`, `text`, `path`, `url`, `node_ref`, `opaque`"},
        {R"({"kind": "trigger_plugin_action", "source": ")" ID R"(", "key": "go"})",
         R"(ok {"kind":"trigger_plugin_action","source":")" ID R"(","key":"go"})"},
        {R"({"kind": "trigger_plugin_action", "source": "plug-in", "key": "go"})",
         "UUID parsing failed: invalid character: found `p` at 1"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepTimer, ReadsItsOperationFromTheStepObject) {
    static const ValueCase cases[] = {
        {R"({"per_amount": true, "ms": 30000, "op": "add", "source": ")" ID
         R"(", "kind": "timer"})",
         R"(ok {"kind":"timer","source":")" ID R"(","op":"add","ms":30000,"per_amount":true})"},
        {R"({"kind": "timer", "source": ")" ID R"(", "op": "start", "ms": 5})",
         R"(ok {"kind":"timer","source":")" ID R"(","op":"start"})"},
        {R"({"kind": "timer", "source": ")" ID R"(", "op": "set", "ms": -1000,)"
         R"( "per_amount": false})",
         R"(ok {"kind":"timer","source":")" ID R"(","op":"set","ms":-1000})"},
        {R"({"kind": "timer", "source": ")" ID R"("})", "missing field `op`"},
        {R"({"kind": "timer", "op": "set", "ms": 0})", "missing field `source`"},
        {R"({"kind": "timer", "source": ")" ID R"(", "op": "add"})", "missing field `ms`"},
        {R"({"kind": "timer", "source": ")" ID R"(", "op": "stop"})",
         "unknown variant `stop`, expected one of `start`, `pause`, `toggle`, `reset`, `add`, "
         "`remove`, `set`"},
        {R"({"kind": "timer", "source": ")" ID R"(", "op": "remove",)"
         R"( "ms": 9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"kind": "timer", "source": ")" ID R"(", "op": "start", "per_amount": 1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"kind": "timer", "source": ")" ID R"(", "op": "start", "per_amount": null})",
         "invalid type: unit value, expected a boolean"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

}  // namespace
}  // namespace tandra
