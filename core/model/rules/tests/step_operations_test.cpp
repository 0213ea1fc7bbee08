// The walks over step lists, the node ids of a step, the typing effect, timer scaling and the
// variable-name rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/automation/step.h"
#include "model/rules/step_operations.h"

namespace tandra {
namespace {

Uuid id(uint8_t n) {
    Uuid u{};
    u.bytes[15] = n;
    return u;
}

Step wait(uint32_t ms) {
    return StepWait{ms, {}};
}

TEST(StepOperations, FlattenVisitsEachStepBeforeWhatItHolds) {
    StepIf branch;
    branch.then = {wait(3)};
    branch.otherwise = {wait(4)};
    const std::vector<Step> steps = {StepRepeat{ExpressionTemplate{"2"}, {wait(1), wait(2)}},
                                     branch, StepLabel{"l", StepFor{wait(5), 9}}};
    std::vector<const Step*> flat;
    flatten_steps(steps, flat);
    std::vector<std::string> seen;
    for (const Step* s : flat) {
        const auto* w = std::get_if<StepWait>(s);
        seen.push_back(w ? std::to_string(w->ms) : std::string(step_tag(*s)));
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"repeat", "1", "2", "if", "3", "4", "label", "for", "5"}));
    // The references point into the list itself.
    EXPECT_EQ(flat[0], &steps[0]);
}

TEST(StepOperations, DepthCountsTheBlocksThatHoldSteps) {
    EXPECT_EQ(step_list_depth({}), 0u);
    EXPECT_EQ(step_list_depth({wait(1), Step(StepStop{})}), 0u);
    EXPECT_EQ(step_list_depth({StepRepeat{ExpressionTemplate{"1"}, {wait(1)}}}), 1u);
    StepWhile loop;
    loop.steps = {StepRepeat{ExpressionTemplate{"1"}, {wait(1)}}};
    EXPECT_EQ(step_list_depth({loop}), 2u);
    StepIf branch;
    branch.then = {StepFor{wait(1), 5}};
    EXPECT_EQ(step_list_depth({wait(1), branch}), 2u);
}

TEST(StepOperations, NodeIdsAreTheStepsOwnInMemberOrder) {
    using Ids = std::vector<Uuid>;
    EXPECT_EQ(step_node_ids(StepMoveToFraming{id(1), id(2)}), (Ids{id(1), id(2)}));
    EXPECT_EQ(step_node_ids(StepShowInMirror{id(1), {}}), (Ids{id(1)}));
    EXPECT_EQ(step_node_ids(StepShowInMirror{id(1), id(2)}), (Ids{id(1), id(2)}));
    EXPECT_EQ(step_node_ids(StepRepeat{ExpressionTemplate{"1"}, {StepToggleItem{id(3)}}}), Ids{});
    EXPECT_EQ(step_node_ids(StepScreenshot{ShotProgram{}, {}, {}}), Ids{});
    EXPECT_EQ(step_node_ids(StepScreenshot{ShotCaptures{id(4)}, {}, {}}), (Ids{id(4)}));
    EXPECT_EQ(step_node_ids(StepFreezeStill{ShotSource{id(1)}, StillIntoSource{id(2)}, {}}),
              (Ids{id(1), id(2)}));
    EXPECT_EQ(
        step_node_ids(StepFreezeStill{ShotProgram{}, StillIntoNewLayer{id(5), {}, false}, {}}),
        (Ids{id(5)}));
    EXPECT_EQ(step_node_ids(StepClipWall{id(1), wall_ops::Swap{2, id(6)}, {}}),
              (Ids{id(1), id(6)}));
    EXPECT_EQ(step_node_ids(StepClipWall{id(1), wall_ops::Focus{}, {}}), (Ids{id(1)}));
    EXPECT_EQ(step_node_ids(StepClipWallPick{id(1), 0.05, {}, id(7), false, false}),
              (Ids{id(1), id(7)}));
    EXPECT_EQ(step_node_ids(StepFreeze{id(8), id(9), 1, {}, Switch::on}), (Ids{id(8), id(9)}));
    EXPECT_EQ(step_node_ids(StepTimer{id(1), TimerStart{}, false}), (Ids{id(1)}));
    EXPECT_EQ(step_node_ids(StepUnknown{}), Ids{});

    // A conditional step names what its condition names, nested conditions included.
    auto when = json::parse_json_value(
        R"({"kind": "all", "conditions": [{"kind": "muted", "source": "00000000-0000-0000-0000-)"
        R"(000000000001"}, {"kind": "not", "not": true, "condition": {"kind": "scene_on_air",)"
        R"( "scene": "00000000-0000-0000-0000-000000000002"}}, {"kind": "output_active",)"
        R"( "output": "stream"}]})");
    ASSERT_TRUE(when);
    StepIf branch;
    branch.when = deserialize_condition(*when).value();
    branch.then = {StepToggleItem{id(3)}};
    EXPECT_EQ(step_node_ids(branch), (Ids{id(1), id(2)}));
}

TEST(StepOperations, TypingDeletesBackToTheSharedPrefixThenTypes) {
    const std::vector<std::string> frames = {"Hello", "Hell", "Hel", "Help"};
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(typing_text_at("Hello", "Help", k), (TypingFrame{frames[k], 3})) << k;
    }
    EXPECT_EQ(typing_text_at("Hello", "Help", 99), (TypingFrame{"Help", 3}));
    EXPECT_EQ(typing_text_at("same", "same", 0), (TypingFrame{"same", 0}));
    // Characters, not bytes: "é" is one step.
    EXPECT_EQ(typing_text_at("caf\u00e9", "cab", 1), (TypingFrame{"caf", 3}));
    EXPECT_EQ(common_prefix_chars("caf\u00e9s", "caf\u00e9!"), 4u);
    EXPECT_EQ(common_prefix_chars("", "abc"), 0u);
    EXPECT_EQ(common_prefix_chars("abcx", "abcy"), 3u);
}

TEST(StepOperations, TimerAmountsScaleOnlyAddRemoveAndSet) {
    struct Case {
        TimerOp op;
        bool per_amount;
        std::optional<double> amount;
        TimerOp expected;
    };
    const Case cases[] = {
        {TimerAdd{1000}, true, 2.5, TimerAdd{2500}},
        {TimerAdd{1000}, true, -3.0, TimerAdd{1000}},
        {TimerAdd{1000}, true, 0.0, TimerAdd{0}},
        {TimerAdd{1000}, true, -0.0, TimerAdd{0}},
        {TimerAdd{1000}, true, std::nullopt, TimerAdd{1000}},
        {TimerSet{3}, true, 0.5, TimerSet{2}},  // half away from zero
        {TimerRemove{1000}, true, std::numeric_limits<double>::infinity(), TimerRemove{1000}},
        {TimerRemove{1000}, true, std::numeric_limits<double>::quiet_NaN(), TimerRemove{1000}},
        {TimerAdd{-5}, true, 2.0, TimerAdd{0}},
        {TimerAdd{INT64_MAX}, true, 2.0, TimerAdd{36'000'000'000}},
        {TimerAdd{1000}, false, 2.5, TimerAdd{1000}},
        {TimerStart{}, true, 2.5, TimerStart{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scale_timer_ms(c.op, c.per_amount, c.amount), c.expected)
            << timer_op_ms(c.op) << " x " << c.amount.value_or(-99);
    }
}

TEST(StepOperations, VariableNames) {
    const std::string long_name(64, 'a');
    std::string long_greek;
    for (int i = 0; i < 64; ++i) {
        long_greek += "\u03b1";
    }
    for (const std::string& good : std::vector<std::string>{"score", "a.b:c_d e", "x-1", long_name,
                                                            long_greek, "\u00e9t\u00e9 \u0661"}) {
        EXPECT_TRUE(is_valid_variable_name(good)) << good;
    }
    for (const std::string& bad :
         std::vector<std::string>{"", " score", "score ", "a/b", "a\tb", "\u00a0x"}) {
        EXPECT_FALSE(is_valid_variable_name(bad)) << bad;
    }
    EXPECT_FALSE(is_valid_variable_name(long_name + "a"));
}

}  // namespace
}  // namespace tandra
