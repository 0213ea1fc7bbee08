// The timer's records: the run state kept in "timer_state", and the operation whose tag and
// amount stand in the object of the step or command that carries it.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "json/write.h"
#include "model/automation/timer_records.h"

namespace tandra {
namespace {

using json::testing::carried_outcome;
using json::testing::Case;
using json::testing::expect_cases;
using json::testing::expect_round_trips;

TEST(TimerState, ReadsAnObjectByNameOrAnArrayByPosition) {
    static const Case cases[] = {
        {R"({"running": true})", R"(ok {"running":true,"anchor_ms":0,"value_ms":0})"},
        {R"({"value_ms": 5, "anchor_ms": -7, "running": false, "other": [1]})",
         R"(ok {"running":false,"anchor_ms":-7,"value_ms":5})"},
        {R"({"running": true, "anchor_ms": 9223372036854775807, "value_ms": -9223372036854775808})",
         R"(ok {"running":true,"anchor_ms":9223372036854775807,"value_ms":-9223372036854775808})"},
        {"[true]", R"(ok {"running":true,"anchor_ms":0,"value_ms":0})"},
        {"[false, 1718000000000, 3]",
         R"(ok {"running":false,"anchor_ms":1718000000000,"value_ms":3})"},
        {"{}", "missing field `running` at line 1 column 2"},
        {R"({"anchor_ms": 5})", "missing field `running` at line 1 column 16"},
        {"[]", "invalid length 0, expected struct State with 3 elements at line 1 column 2"},
        {"[true, 1, 2, 3]", "trailing characters at line 1 column 14",
         "invalid length 4, expected fewer elements in array",
         "invalid length 4, expected 3 elements in sequence"},
        {R"({"running": null})", "invalid type: null, expected a boolean at line 1 column 16"},
        {R"({"running": 1})", "invalid type: integer `1`, expected a boolean at line 1 column 13"},
        {R"({"running": true, "value_ms": 1.5})",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 33"},
        {R"({"running": true, "anchor_ms": 9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 50"},
        {R"("running")",
         "invalid type: string \"running\", expected struct State at line 1 column 9"},
    };
    expect_cases<TimerState>(cases, carried_outcome<TimerState>);
}

TEST(TimerState, RoundTripsAtTheExtremes) {
    constexpr int64_t lo = std::numeric_limits<int64_t>::min();
    constexpr int64_t hi = std::numeric_limits<int64_t>::max();
    for (const TimerState& s :
         {TimerState{}, TimerState{true, hi, lo}, TimerState{false, lo, hi}}) {
        expect_round_trips(s);
    }
}

// A timer step's shape: its own field, the operation spread beside it, then a flag.
struct Carrier {
    std::string source;
    TimerOp op;
    bool per_amount = false;
    friend bool operator==(const Carrier&, const Carrier&) = default;
};
constexpr auto describe(json::As<Carrier>) {
    return json::record(
        "Carrier", json::required("source", &Carrier::source), json::spread(&Carrier::op),
        json::defaulted("per_amount", &Carrier::per_amount).omit_when(json::when_false));
}

struct OpCase {
    std::string_view input;
    std::string_view from_text;
    std::string_view from_value = {};  // empty: the text's outcome without its position
};

template <typename T>
void expect_op_cases(std::span<const OpCase> cases) {
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(json::testing::text_outcome<T>(c.input), c.from_text);
        EXPECT_EQ(json::testing::value_outcome<T>(c.input),
                  c.from_value.empty() ? json::testing::without_position(c.from_text)
                                       : std::string(c.from_value));
    }
}

TEST(TimerOp, SpreadIntoItsOwnerWritesTheTagThenTheAmount) {
    static const OpCase cases[] = {
        {R"({"source": "t", "op": "add", "ms": 30000, "per_amount": true})",
         R"(ok {"source":"t","op":"add","ms":30000,"per_amount":true})"},
        {R"({"ms": -1000, "per_amount": false, "op": "remove", "source": "t"})",
         R"(ok {"source":"t","op":"remove","ms":-1000})"},
        {R"({"source": "t", "op": "set", "ms": 0, "extra": {"x": 1}})",
         R"(ok {"source":"t","op":"set","ms":0})"},
        // The operations without an amount skip whatever is left, "ms" included.
        {R"({"source": "t", "op": "start", "ms": 5})", R"(ok {"source":"t","op":"start"})"},
        {R"({"source": "t", "op": "pause"})", R"(ok {"source":"t","op":"pause"})"},
        {R"({"source": "t", "op": "toggle"})", R"(ok {"source":"t","op":"toggle"})"},
        {R"({"source": "t", "op": "reset", "ms": "x"})", R"(ok {"source":"t","op":"reset"})"},
        {R"({"source": "t"})", "missing field `op` at line 1 column 15"},
        {R"({"op": "set", "ms": 0})", "missing field `source` at line 1 column 22"},
        {R"({"source": "t", "op": "add"})", "missing field `ms` at line 1 column 28"},
        {R"({"source": "t", "op": "stop"})",
         "unknown variant `stop`, expected one of `start`, `pause`, `toggle`, `reset`, `add`, "
         "`remove`, `set` at line 1 column 29"},
        {R"({"source": "t", "op": "add", "ms": 9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 55"},
        {R"({"source": "t", "op": "add", "ms": 1.5})",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 39"},
    };
    expect_op_cases<Carrier>(cases);
}

TEST(TimerOp, ReadAloneItIsAnObjectTaggedByOp) {
    static const OpCase cases[] = {
        {R"({"ms": 5, "op": "add"})", R"(ok {"op":"add","ms":5})"},
        {R"({"op": "reset"})", R"(ok {"op":"reset"})"},
        {R"({"ms": 5})", "missing field `op` at line 1 column 9"},
        {R"("start")",
         "invalid type: string \"start\", expected internally tagged enum Op at line 1 column 7"},
    };
    expect_op_cases<TimerOp>(cases);
}

TEST(TimerOp, EveryVariantRoundTripsAndNamesItsAmount) {
    constexpr int64_t hi = std::numeric_limits<int64_t>::max();
    const TimerOp ops[] = {TimerStart{}, TimerPause{},       TimerToggle{},           TimerReset{},
                           TimerAdd{hi}, TimerRemove{-1000}, TimerSet{36'000'000'000}};
    const int64_t amounts[] = {0, 0, 0, 0, hi, -1000, 36'000'000'000};
    for (size_t i = 0; i < std::size(ops); ++i) {
        SCOPED_TRACE(i);
        expect_round_trips(ops[i]);
        expect_round_trips(Carrier{"t", ops[i], true});
        EXPECT_EQ(timer_op_ms(ops[i]), amounts[i]);
    }
}

TEST(TimerOp, DocumentHoldsTheOwnersMembersAndTheOperationsSideBySide) {
    auto doc = json::to_document(Carrier{"t", TimerAdd{5}, false});
    ASSERT_TRUE(doc);
    EXPECT_EQ(json::to_compact_text(*doc), R"({"ms":5,"op":"add","source":"t"})");
}

}  // namespace
}  // namespace tandra
