// The step entry: which objects are steps, which kinds are known, and how a step of a kind this
// build does not know survives a load and a save.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/testing/record_test_support.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/automation/step.h"

namespace tandra {
namespace {

using json::testing::carried_outcome;
using json::testing::document_text;
using json::testing::expect_value_cases;
using json::testing::text_outcome;
using json::testing::TextCheck;
using json::testing::value_outcome;
using json::testing::ValueCase;

#define ID "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"

TEST(StepEntry, KeepsAStepOfAnUnknownKindWholeWithItsMembersSorted) {
    static const ValueCase cases[] = {
        {R"({"z": null, "kind": "Wait", "a": [1, {"y": 2, "x": "1"}], "ms": -4.5})",
         R"(ok {"a":[1,{"x":"1","y":2}],"kind":"Wait","ms":-4.5,"z":null})"},
        {R"({"kind": ""})", R"(ok {"kind":""})"},
        {R"({"kind": "teleport", "kind_of": {}, "not": "yes"})",
         R"(ok {"kind":"teleport","kind_of":{},"not":"yes"})"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepEntry, RefusesWhatIsNotAnObjectWithATextKind) {
    static const ValueCase cases[] = {
        {R"({"kind": 5})", "a condition, step or trigger needs a kind"},
        {R"({"kind": null, "ms": 5})", "a condition, step or trigger needs a kind"},
        {R"({"kind": ["wait"]})", "a condition, step or trigger needs a kind"},
        {R"({})", "a condition, step or trigger needs a kind"},
        {R"([])", "a condition, step or trigger needs a kind"},
        {R"(["wait", 5])", "a condition, step or trigger needs a kind"},
        {R"("wait")", "a condition, step or trigger needs a kind"},
        {R"(null)", "a condition, step or trigger needs a kind"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepEntry, AKnownKindWithBadMembersIsRefusedNotKeptAsUnknown) {
    static const ValueCase cases[] = {
        {R"({"kind": "toggle_item"})", "missing field `item`"},
        {R"({"kind": "toggle_item", "note": "x", "item": ")" ID R"("})",
         R"(ok {"kind":"toggle_item","item":")" ID R"("})"},
        // The nested error also begins with "unknown variant"; the kind alone decides.
        {R"({"kind": "set_muted", "source": ")" ID R"(", "to": "Toggle"})",
         "unknown variant `Toggle`, expected one of `on`, `off`, `toggle`"},
        // Members reach the kind in key order, so the first wrong key in that order is named.
        {R"({"visible": 1, "kind": "set_item_visible", "item": "intro"})",
         "UUID parsing failed: invalid character: found `i` at 1"},
        {R"({"kind": "wait", "ms": 100, "ms": 200})", R"(ok {"kind":"wait","ms":200})"},
        {R"({"kind": "stop", "not": 5})", R"(ok {"kind":"stop"})"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepEntry, UnknownStepsNestedAnywhereAreKeptBesideKnownSiblings) {
    const std::string input =
        R"({"kind": "repeat", "times": {"kind": "template", "text": "3"}, "steps": [)"
        R"({"kind": "wait", "ms": 5}, {"kind": "beam", "to": [2, 1], "at": "x"},)"
        R"({"kind": "label", "name": "a", "action": {"kind": "beam", "b": 1, "a": 2}}]})";
    const std::string written =
        R"(ok {"kind":"repeat","times":{"kind":"template","text":"3"},"steps":[)"
        R"({"kind":"wait","ms":5},{"at":"x","kind":"beam","to":[2,1]},)"
        R"({"kind":"label","name":"a","action":{"a":2,"b":1,"kind":"beam"}}]})";
    EXPECT_EQ(value_outcome<Step>(input), written);
    EXPECT_EQ(text_outcome<Step>(input), written);
    EXPECT_EQ(carried_outcome<Step>(input), written);
}

TEST(StepEntry, ANestedErrorEndsTheWholeReadAndTextReadsCarryAPosition) {
    const std::string input = R"({"kind": "label", "name": "a", "action": {"kind": "wait"}})";
    EXPECT_EQ(value_outcome<Step>(input), "missing field `ms`");
    EXPECT_EQ(text_outcome<Step>(input), "missing field `ms` at line 1 column 58");
    EXPECT_EQ(text_outcome<std::vector<Step>>(R"([{"kind": "wait", "ms": 1},
 {"kind": "wait"}])"),
              "missing field `ms` at line 2 column 17");
}

TEST(StepEntry, ReadStepKnowsOnlyTheThirtyNineKinds) {
    auto parsed = json::parse_json_value(R"({"kind": "nope"})");
    ASSERT_TRUE(parsed);
    auto read = read_step(*parsed);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.starts_with(
        "unknown variant `nope`, expected one of `move_to_framing`, `set_item_visible`, "))
        << read.error().message;
    EXPECT_TRUE(read.error().message.ends_with("`neon_burst`, `neon_colors`"));
    auto known = deserialize_step(*parsed);
    ASSERT_TRUE(known);
    EXPECT_TRUE(std::holds_alternative<StepUnknown>(*known));
}

TEST(StepEntry, StepTagsAreReadExactly) {
    EXPECT_EQ(read_step_tag(json::Value("clip_wall_pick")).value(), 34u);
    EXPECT_EQ(read_step_tag(json::Value("move_to_framing")).value(), 0u);
    EXPECT_EQ(read_step_tag(json::Value("neon_colors")).value(), 38u);
    EXPECT_TRUE(
        read_step_tag(json::Value("Wait"))
            .error()
            .message.starts_with("unknown variant `Wait`, expected one of `move_to_framing`"));
    EXPECT_EQ(read_step_tag(json::Value(5)).error().message,
              "invalid type: integer `5`, expected variant identifier");
    EXPECT_EQ(step_tags.size(), known_step_kinds);
    EXPECT_EQ(step_tag(Step(StepClipWallPick{})), "clip_wall_pick");
    EXPECT_EQ(step_tag(Step(StepUnknown{})), "");
}

TEST(StepEntry, DocumentValuesSortMembersAndKeepUnknownStepsAsHeld) {
    const Step wait = StepWait{1500, 3000};
    EXPECT_EQ(write_step(wait).value(), R"({"kind":"wait","ms":1500,"max_ms":3000})");
    EXPECT_EQ(document_text(wait), R"({"kind":"wait","max_ms":3000,"ms":1500})");
    auto parsed = json::parse_json_value(R"({"kind": "beam", "b": [true], "a": {}})");
    ASSERT_TRUE(parsed);
    const Step unknown = deserialize_step(*parsed).value();
    EXPECT_EQ(step_value(unknown).value(), *parsed);
    EXPECT_EQ(write_step(unknown).value(), R"({"a":{},"b":[true],"kind":"beam"})");
}

TEST(StepEntry, AStepListMustBeAnArray) {
    auto parsed = json::parse_json_value(R"({"kind": "wait", "ms": 1})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(read_step_list(*parsed).error().message, "invalid type: map, expected a sequence");
    auto list = json::parse_json_value(R"([{"kind": "stop"}, {"kind": "x"}])");
    ASSERT_TRUE(list);
    EXPECT_EQ(read_step_list(*list).value().size(), 2u);
}

// Each nested step is read from its own copy, so depth must stay bounded by the reader's
// nesting allowance, whatever form the step arrives in.
TEST(StepEntry, DeepNestingIsBoundedInEveryForm) {
    auto labels = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += R"({"kind":"label","name":"a","action":)";
        }
        return text + R"({"kind":"stop"})" + std::string(depth, '}');
    };
    const std::string sixty = labels(60);
    EXPECT_EQ(text_outcome<Step>(sixty), "ok " + sixty);
    EXPECT_EQ(value_outcome<Step>(sixty), "ok " + sixty);
    EXPECT_TRUE(text_outcome<Step>(labels(200)).starts_with("recursion limit exceeded"));

    json::Value deep(json::Object{{"kind", json::Value("stop")}});
    for (int i = 0; i < 2000; ++i) {
        // Emplaced, not listed: a braced list would copy the whole tree each time.
        json::Object label{{"kind", json::Value("label")}, {"name", json::Value("a")}};
        label.emplace("action", std::move(deep));
        deep = json::Value(std::move(label));
    }
    auto read = deserialize_step(deep);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "recursion limit exceeded");
}

}  // namespace
}  // namespace tandra
