// The steps that shape a run: pauses, loops, conditionals, labels and the stop.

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
#define WHEN R"({"kind": "muted", "source": ")" ID R"("})"
#define WHEN_OUT R"({"kind":"muted","source":")" ID R"("})"

TEST(StepFlow, ReadsPausesWithTheirDefaults) {
    static const ValueCase cases[] = {
        {R"({"kind": "wait", "ms": 1500})", R"(ok {"kind":"wait","ms":1500})"},
        {R"({"kind": "wait", "ms": 0, "max_ms": null})", R"(ok {"kind":"wait","ms":0})"},
        {R"({"kind": "wait", "ms": 9, "max_ms": 3})", R"(ok {"kind":"wait","ms":9,"max_ms":3})"},
        {R"({"kind": "wait"})", "missing field `ms`"},
        {R"({"kind": "wait", "ms": -1})", "invalid value: integer `-1`, expected u32"},
        {R"({"kind": "wait", "ms": 4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"kind": "wait", "ms": 1.5})", "invalid type: floating point `1.5`, expected u32"},
        {R"({"kind": "wait_transition"})", R"(ok {"kind":"wait_transition"})"},
        {R"({"kind": "wait_transition", "item": null})", R"(ok {"kind":"wait_transition"})"},
        {R"({"kind": "wait_transition", "item": ")" ID R"("})",
         R"(ok {"kind":"wait_transition","item":")" ID R"("})"},
        {R"({"kind": "wait_until", "when": )" WHEN R"(})",
         R"(ok {"kind":"wait_until","when":)" WHEN_OUT R"(,"timeout_ms":30000})"},
        {R"({"kind": "wait_until", "when": )" WHEN R"(, "on_timeout": "continue",)"
         R"( "timeout_ms": 0})",
         R"(ok {"kind":"wait_until","when":)" WHEN_OUT
         R"(,"timeout_ms":0,"on_timeout":"continue"})"},
        {R"({"kind": "wait_until", "when": )" WHEN R"(, "on_timeout": "retry"})",
         "unknown variant `retry`, expected `fail` or `continue`"},
        {R"({"kind": "wait_until"})", "missing field `when`"},
        {R"({"kind": "stop"})", R"(ok {"kind":"stop"})"},
        {R"({"kind": "stop", "message": null, "comment": "x"})", R"(ok {"kind":"stop"})"},
        {R"({"kind": "stop", "message": ""})", R"(ok {"kind":"stop","message":""})"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepFlow, ReadsNestedStepsAndConditions) {
    static const ValueCase cases[] = {
        {R"({"kind": "if", "when": )" WHEN R"(, "then": [], "otherwise": []})",
         R"(ok {"kind":"if","when":)" WHEN_OUT R"(})"},
        {R"({"kind": "if", "when": )" WHEN R"(, "otherwise": [{"kind": "stop"}]})",
         R"(ok {"kind":"if","when":)" WHEN_OUT R"(,"otherwise":[{"kind":"stop"}]})"},
        {R"({"kind": "if", "then": [{"kind": "stop"}]})", "missing field `when`"},
        {R"({"kind": "if", "when": )" WHEN R"(, "then": [{"kind": "wait"}]})",
         "missing field `ms`"},
        {R"({"kind": "while", "when": )" WHEN R"(, "steps": {}})",
         "invalid type: map, expected a sequence"},
        {R"({"kind": "while", "when": )" WHEN R"(, "steps": [{"kind": "stop"}]})",
         R"(ok {"kind":"while","when":)" WHEN_OUT R"(,"steps":[{"kind":"stop"}]})"},
        {R"({"kind": "while", "when": )" WHEN R"(})", "missing field `steps`"},
        {R"({"kind": "repeat", "times": {"kind": "literal", "value": ["number", 3]},)"
         R"( "steps": []})",
         R"(ok {"kind":"repeat","times":{"kind":"literal",)"
         R"("value":{"type":"number","value":3.0}},"steps":[]})"},
        {R"({"kind": "repeat", "steps": []})", "missing field `times`"},
        {R"({"kind": "label", "name": "pick"})", "missing field `action`"},
        {R"({"kind": "label", "name": "a", "action": {"kind": "label", "name": "b",)"
         R"( "action": {"kind": "if", "when": )" WHEN R"(}}})",
         R"(ok {"kind":"label","name":"a","action":{"kind":"label","name":"b",)"
         R"("action":{"kind":"if","when":)" WHEN_OUT R"(}}})"},
        {R"({"kind": "label", "name": "a", "action": ["stop"]})",
         "a condition, step or trigger needs a kind"},
        {R"({"kind": "for", "ms": 500})", "missing field `action`"},
        {R"({"kind": "for", "action": {"kind": "stop"}, "ms": 4294967295})",
         R"(ok {"kind":"for","action":{"kind":"stop"},"ms":4294967295})"},
        {R"({"kind": "for", "action": {"kind": "stop"}, "ms": -1})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"kind": "for", "action": {"kind": "stop"}})", "missing field `ms`"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepFlow, ConditionsAreCheckedAsEntries) {
    static const ValueCase cases[] = {
        {R"({"kind": "while", "steps": [], "when": {"kind": "muted", "not": "yes"}})",
         "not must be true or false"},
        {R"({"kind": "while", "steps": [], "when": {"not": null}})", "not must be true or false"},
        {R"({"kind": "while", "steps": [], "when": {"not": true}})",
         "a condition, step or trigger needs a kind"},
        {R"({"kind": "while", "steps": [], "when": ["muted"]})",
         "a condition, step or trigger needs a kind"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepFlow, WrittenStepsReadBack) {
    StepIf branch;
    auto when = json::parse_json_value(WHEN);
    ASSERT_TRUE(when);
    branch.when = deserialize_condition(*when).value();
    branch.then = {StepWait{1, 2}, StepLabel{"l", Step(StepStop{"done"})}};
    branch.otherwise = {StepFor{Step(StepToggleItem{}), 30}};
    expect_round_trips(Step(branch));
    expect_round_trips(Step(StepRepeat{ExpressionTemplate{"{n}"}, {Step(branch)}}));
}

}  // namespace
}  // namespace tandra
