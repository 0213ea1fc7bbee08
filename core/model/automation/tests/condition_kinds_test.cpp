// The fields of the test kinds, read through a condition entry: required ids, the comparison of
// levels, media points spread beside "source", time windows and the two text kinds with their
// defaults. Written conditions list their keys in ascending order.

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>
#include <variant>

#include "json/testing/record_test_support.h"
#include "model/automation/condition.h"
#include "model/records/tests/automation_outcomes.h"

namespace tandra {
namespace {

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";
const std::string source = R"("source":")" + id + R"(")";

using automation_outcomes::Row;

void expect_rows(std::span<const Row> rows) {
    automation_outcomes::expect_rows<Condition>(rows);
}

TEST(ConditionKinds, ReadsTheStudioStateKinds) {
    const Row rows[] = {
        {R"({"kind":"scene_on_air","scene":")" + id + R"(","item":")" + id + R"("})",
         R"(ok {"kind":"scene_on_air","scene":")" + id + R"("})"},
        {R"({"kind":"scene_settled"})", "missing field `scene`"},
        {R"({"kind":"layer_settled"})", "missing field `item`"},
        {R"({"kind":"layer_visible","item":5})",
         "invalid type: integer `5`, expected a formatted UUID string"},
        {R"({"kind":"filter_enabled"})", "missing field `filter`"},
        {R"({"kind":"output_active","output":"replay_buffer"})",
         R"(ok {"kind":"output_active","output":"replay_buffer"})"},
        {R"({"kind":"audio_level",)" + source + R"(,"operator":"less_than","db":-20})",
         R"(ok {"db":-20.0,"kind":"audio_level","operator":"less_than",)" + source + "}"},
        {R"({"kind":"audio_level",)" + source + R"(,"operator":"equals","db":0})",
         R"(ok {"db":0.0,"kind":"audio_level","operator":"equals",)" + source + "}"},
        {R"({"kind":"audio_level",)" + source + R"(,"operator":"less_than","db":"-20"})",
         R"(invalid type: string "-20", expected f64)"},
        {R"({"kind":"audio_level",)" + source + R"(,"db":1})", "missing field `operator`"},
    };
    expect_rows(rows);
}

TEST(ConditionKinds, ReadsAMediaPointBesideTheSource) {
    const Row rows[] = {
        {R"({"kind":"media_progress",)" + source + R"(,"point":"finished","percent":50})",
         R"(ok {"kind":"media_progress","point":"finished",)" + source + "}"},
        {R"({"kind":"media_progress",)" + source + R"(,"point":"percent","percent":75})",
         R"(ok {"kind":"media_progress","percent":75.0,"point":"percent",)" + source + "}"},
        {R"({"kind":"media_progress",)" + source + R"(,"point":"seconds_left","seconds":3})",
         R"(ok {"kind":"media_progress","point":"seconds_left","seconds":3.0,)" + source + "}"},
        {R"({"kind":"media_progress",)" + source + R"(,"point":"percent"})",
         "missing field `percent`"},
        {R"({"kind":"media_progress",)" + source + "}", "missing field `point`"},
        {R"({"kind":"media_progress","point":"finished"})", "missing field `source`"},
        {R"({"kind":"media_progress",)" + source + R"(,"point":"end"})",
         "unknown variant `end`, expected one of `percent`, `seconds_left`, `finished`"},
    };
    expect_rows(rows);
}

TEST(ConditionKinds, ReadsTimeWindowsAsGivenAndLeavesRangesToTheEvaluation) {
    const Row rows[] = {
        {R"({"kind":"time_window","days":[0,6],"start_minute":1320,"end_minute":120})",
         R"(ok {"days":[0,6],"end_minute":120,"kind":"time_window","start_minute":1320})"},
        {R"({"kind":"time_window","days":[],"start_minute":1500,"end_minute":65535})",
         R"(ok {"days":[],"end_minute":65535,"kind":"time_window","start_minute":1500})"},
        {R"({"kind":"time_window","days":[256],"start_minute":0,"end_minute":0})",
         "invalid value: integer `256`, expected u8"},
        {R"({"kind":"time_window","days":[-1],"start_minute":0,"end_minute":0})",
         "invalid value: integer `-1`, expected u8"},
        {R"({"kind":"time_window","days":[1],"start_minute":65536,"end_minute":0})",
         "invalid value: integer `65536`, expected u16"},
        {R"({"kind":"time_window","days":[1],"start_minute":0.5,"end_minute":0})",
         "invalid type: floating point `0.5`, expected u16"},
        {R"({"kind":"time_window","start_minute":0,"end_minute":0})", "missing field `days`"},
        {R"({"kind":"time_window","days":[],"start_minute":0})", "missing field `end_minute`"},
    };
    expect_rows(rows);
}

TEST(ConditionKinds, ReadsTheTextKindsWithTheirDefaults) {
    const Row rows[] = {
        {R"({"kind":"text","text":" Hello ","value":"hello"})",
         R"(ok {"kind":"text","matches":"is","text":" Hello ","value":"hello"})"},
        {R"({"kind":"text","text":"{game}","matches":"not_empty","value":""})",
         R"(ok {"kind":"text","matches":"not_empty","text":"{game}","value":""})"},
        {R"({"kind":"text","text":"a"})", "missing field `value`"},
        {R"({"kind":"text","value":"a"})", "missing field `text`"},
        {R"({"kind":"text","text":"a","value":"a","matches":"equals"})",
         "unknown variant `equals`, expected one of `is`, `contains`, `starts_with`, "
         "`ends_with`, `empty`, `not_empty`"},
        {R"({"kind":"source_text",)" + source + "}",
         R"(ok {"kind":"source_text","matches":"is",)" + source + R"(,"value":""})"},
        {R"({"kind":"source_text",)" + source + R"(,"typing":null})",
         R"(ok {"kind":"source_text","matches":"is",)" + source + R"(,"value":""})"},
        {R"({"kind":"source_text",)" + source + R"(,"typing":false,"matches":"ends_with"})",
         R"(ok {"kind":"source_text","matches":"ends_with",)" + source +
             R"(,"typing":false,"value":""})"},
        {R"({"kind":"source_text",)" + source + R"(,"typing":"yes"})",
         R"(invalid type: string "yes", expected a boolean)"},
        {R"({"kind":"source_text"})", "missing field `source`"},
    };
    expect_rows(rows);
}

TEST(ConditionKinds, ComparesTwoExpressions) {
    const std::string compare =
        R"({"kind":"compare","left":{"kind":"reference","name":"var.count"},)"
        R"("operator":"greater_than","right":{"kind":"literal","value":{"type":"number",)"
        R"("value":3.0}}})";
    const Row rows[] = {
        {compare, "ok " + compare},
        {R"({"kind":"compare","operator":"equals","right":{"kind":"template","text":"a"}})",
         "missing field `left`"},
        {R"({"kind":"compare","left":{"name":"a"},"operator":"equals",)"
         R"("right":{"kind":"template","text":"a"}})",
         "missing field `kind`"},
    };
    expect_rows(rows);

    auto read = json::read_text<Condition>(compare);
    ASSERT_TRUE(read) << read.error().text();
    const auto* test = std::get_if<TestCompare>(&read->test);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->op, Compare::greater_than);
    json::testing::expect_round_trips(*read);
}

TEST(ConditionKinds, WritesALevelThatIsNotFiniteAsNull) {
    Condition level{
        TestAudioLevel{Uuid{}, Compare::less_than, std::numeric_limits<double>::infinity()}, true};
    EXPECT_EQ(json::to_compact(level),
              Result<std::string>(R"({"db":null,"kind":"audio_level","not":true,)"
                                  R"("operator":"less_than","source":")" +
                                  uuid_text(Uuid{}) + R"("})"));
}

}  // namespace
}  // namespace tandra
