// The typed automation value: adjacently tagged by "type" with its content under "value".

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/automation/logic_value.h"
#include "model/records/tests/automation_outcomes.h"

namespace tandra {
namespace {

using automation_outcomes::expect_step_cases;
using json::testing::Case;
using json::testing::document_text;
using json::testing::expect_round_trips;
using json::testing::text_outcome;

TEST(LogicValue, ReadsEachKindFromAnObjectOrAPair) {
    static const Case cases[] = {
        {R"({"type": "number", "value": 3})", R"(ok {"type":"number","value":3.0})"},
        {R"({"type": "number", "value": -2.5e1})", R"(ok {"type":"number","value":-25.0})"},
        {R"({"type": "text", "value": ""})", R"(ok {"type":"text","value":""})"},
        {R"({"type": "boolean", "value": true})", R"(ok {"type":"boolean","value":true})"},
        {R"({"type": "duration", "value": 18446744073709551615})",
         R"(ok {"type":"duration","value":18446744073709551615})"},
        {R"({"value": "hi", "type": "text", "note": [1]})", R"(ok {"type":"text","value":"hi"})"},
        {R"(["text", "hi"])", R"(ok {"type":"text","value":"hi"})"},
        {R"({"type": 3, "value": 5})", R"(ok {"type":"duration","value":5})"},
    };
    expect_step_cases<LogicValue>(cases);
}

TEST(LogicValue, RefusesMissingMembersWrongKindsAndUnknownTypes) {
    static const Case cases[] = {
        {R"({"type": "number"})", "missing field `value` at line 1 column 18"},
        {R"({"value": 3})", "missing field `type` at line 1 column 12"},
        {R"(["number"])",
         "invalid length 1, expected adjacently tagged enum LogicValue at line 1 column 10"},
        {"[]", "invalid length 0, expected adjacently tagged enum LogicValue at line 1 column 2"},
        {R"(["text", "hi", 1])", "trailing characters at line 1 column 16",
         "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"type": "number", "value": null})",
         "invalid type: unit value, expected f64 at line 1 column 32"},
        {R"({"type": "number", "value": "3"})",
         "invalid type: string \"3\", expected f64 at line 1 column 31"},
        {R"({"type": "boolean", "value": 1})",
         "invalid type: integer `1`, expected a boolean at line 1 column 30"},
        {R"({"type": "duration", "value": 1.5})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 33"},
        {R"({"type": "duration", "value": -1})",
         "invalid value: integer `-1`, expected u64 at line 1 column 32"},
        {R"({"type": "date", "value": 1})",
         "unknown variant `date`, expected one of `number`, `text`, `boolean`, `duration` at line "
         "1 column 15"},
        {R"({"type": 4, "value": 1})",
         "invalid value: integer `4`, expected variant index 0 <= i < 4 at line 1 column 10"},
        {R"("hi")",
         "invalid type: string \"hi\", expected adjacently tagged enum LogicValue at line 1 column "
         "4"},
        {"null",
         "invalid type: unit value, expected adjacently tagged enum LogicValue at line 1 "
         "column 4"},
    };
    expect_step_cases<LogicValue>(cases);
}

// A parsed document keeps a repeated key once, with its last value.
TEST(LogicValue, RepeatedMemberIsRefusedOnlyInText) {
    constexpr std::string_view input = R"({"type": "text", "value": "a", "value": "b"})";
    EXPECT_EQ(text_outcome<LogicValue>(input), "duplicate field `value` at line 1 column 39");
    EXPECT_EQ(json::testing::value_outcome<LogicValue>(input), R"(ok {"type":"text","value":"b"})");
}

TEST(LogicValue, NumberThatIsNotFiniteIsWrittenAsNullAndDoesNotReadBack) {
    const LogicValue infinite = std::numeric_limits<double>::infinity();
    auto written = json::to_compact(infinite);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, R"({"type":"number","value":null})");
    EXPECT_EQ(text_outcome<LogicValue>(*written),
              "invalid type: unit value, expected f64 at line 1 column 29");
}

TEST(LogicValue, RoundTripsEveryKind) {
    for (const LogicValue& v : {LogicValue{0.1}, LogicValue{std::string("Ünïcode \"q\"")},
                                LogicValue{false}, LogicValue{LogicDuration{1500}},
                                LogicValue{LogicDuration{std::numeric_limits<uint64_t>::max()}}}) {
        expect_round_trips(v);
    }
    EXPECT_EQ(document_text(LogicValue{LogicDuration{7}}), R"({"type":"duration","value":7})");
}

}  // namespace
}  // namespace tandra
