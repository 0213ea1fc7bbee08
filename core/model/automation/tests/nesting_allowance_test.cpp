// One message nests at most 127 levels, however many entry readers it passes through: each step,
// condition and trigger read again from its value takes its levels from what the read around it
// has left, whether the value was parsed from text or built in code.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "json/record_io.h"
#include "json/text_reader.h"
#include "model/automation/condition.h"
#include "model/automation/step.h"
#include "model/automation/trigger.h"

namespace tandra {
namespace nesting_allowance {

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";

// `levels` objects: "not" conditions, each holding the next, around one "muted".
json::Value not_chain(int levels) {
    json::Value v = json::Object{{"kind", "muted"}, {"source", id}};
    for (int i = 1; i < levels; ++i) {
        json::Object not_;
        not_.emplace("kind", "not");
        not_.emplace("condition", std::move(v));
        v = std::move(not_);
    }
    return v;
}

// `repeats` "repeat" steps, each holding the next in its list: two levels a step.
json::Value repeat_chain(int repeats) {
    json::Value v = json::Object{{"kind", "stop"}};
    const json::Value times = json::Object{
        {"kind", "literal"}, {"value", json::Object{{"type", "number"}, {"value", 2}}}};
    for (int i = 0; i < repeats; ++i) {
        json::Array steps;
        steps.push_back(std::move(v));
        json::Object repeat;
        repeat.emplace("kind", "repeat");
        repeat.emplace("times", times);
        repeat.emplace("steps", std::move(steps));
        v = std::move(repeat);
    }
    return v;
}

TEST(NestingAllowance, ConditionsBuiltInCodeStopAtTheLimit) {
    EXPECT_TRUE(deserialize_condition(not_chain(120)).has_value());
    EXPECT_TRUE(deserialize_condition(not_chain(127)).has_value());
    for (int levels : {128, 200, 1000}) {
        auto read = deserialize_condition(not_chain(levels));
        ASSERT_FALSE(read.has_value()) << levels;
        EXPECT_EQ(read.error().text(), "recursion limit exceeded") << levels;
    }
}

TEST(NestingAllowance, StepsBuiltInCodeStopAtTheLimit) {
    // Each repeat takes its object and its list; the innermost step its object.
    EXPECT_TRUE(deserialize_step(repeat_chain(63)).has_value());
    auto read = deserialize_step(repeat_chain(64));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().text(), "recursion limit exceeded");
    EXPECT_FALSE(deserialize_step(repeat_chain(500)).has_value());
}

TEST(NestingAllowance, ANestedReadTakesWhatTheReadAroundItLeft) {
    // What stands 100 levels deep in a message has 27 levels left.
    EXPECT_TRUE(deserialize_condition(not_chain(27), json::max_nesting - 100).has_value());
    auto condition = deserialize_condition(not_chain(28), json::max_nesting - 100);
    ASSERT_FALSE(condition.has_value());
    EXPECT_EQ(condition.error().text(), "recursion limit exceeded");

    auto step = deserialize_step(repeat_chain(1), 2);
    ASSERT_FALSE(step.has_value());
    EXPECT_EQ(step.error().text(), "recursion limit exceeded");

    const json::Value manual = json::Object{{"kind", "manual"}};
    EXPECT_TRUE(deserialize_trigger(manual, 2).has_value());
    auto trigger = deserialize_trigger(manual, 1);
    ASSERT_FALSE(trigger.has_value());
    EXPECT_EQ(trigger.error().text(), "recursion limit exceeded");
}

TEST(NestingAllowance, ListsOfEntriesCountTheirOwnLevels) {
    // A list of conditions is one level more than its longest chain.
    json::Array shallow;
    shallow.push_back(not_chain(126));
    json::Value list = std::move(shallow);
    EXPECT_TRUE(json::read_value<std::vector<Condition>>(list).has_value());
    json::Array deep;
    deep.push_back(not_chain(127));
    list = std::move(deep);
    auto read = json::read_value<std::vector<Condition>>(list);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().text(), "recursion limit exceeded");
}

TEST(NestingAllowance, TextKeepsItsOwnLimitAndPositions) {
    std::string text;
    for (int i = 1; i < 127; ++i) {
        text += R"({"kind":"not","condition":)";
    }
    text += R"({"kind":"muted","source":")" + id + R"("})" + std::string(126, '}');
    EXPECT_TRUE(json::read_text<Condition>(text).has_value());
    auto too_deep = json::read_text<Condition>(R"({"kind":"not","condition":)" + text + "}");
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error().message, "recursion limit exceeded");
    EXPECT_GT(too_deep.error().line, 0u);
}

}  // namespace nesting_allowance
}  // namespace tandra
