// Automation expressions: literal, reference, arithmetic and template, tagged by "kind", nesting
// to any depth through the arithmetic operands.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/automation/expression.h"
#include "model/records/tests/automation_outcomes.h"

namespace tandra {
namespace {

using automation_outcomes::expect_everywhere;
using automation_outcomes::expect_step_cases;
using json::testing::Case;
using json::testing::expect_round_trips;
using json::testing::text_outcome;
using json::testing::value_outcome;

TEST(Expression, ReadsEachKindInObjectAndArrayForm) {
    static const Case cases[] = {
        {R"({"kind": "literal", "value": {"type": "number", "value": 3}})",
         R"(ok {"kind":"literal","value":{"type":"number","value":3.0}})"},
        {R"(["literal", {"type": "number", "value": 3}])",
         R"(ok {"kind":"literal","value":{"type":"number","value":3.0}})"},
        {R"({"kind": "literal", "value": {"type": "boolean", "value": true}})",
         R"(ok {"kind":"literal","value":{"type":"boolean","value":true}})"},
        {R"({"name": "var.count", "kind": "reference", "colour": {"deep": [1]}})",
         R"(ok {"kind":"reference","name":"var.count"})"},
        {R"(["template", "{user} raided with {amount}"])",
         R"(ok {"kind":"template","text":"{user} raided with {amount}"})"},
        {R"({"kind": 3, "text": "{user} raided with {amount}"})",
         R"(ok {"kind":"template","text":"{user} raided with {amount}"})"},
        {R"({"kind": "template", "text": "no braces here"})",
         R"(ok {"kind":"template","text":"no braces here"})"},
        {R"({"kind": "arithmetic", "operator": "add",)"
         R"( "left": {"kind": "literal", "value": {"type": "number", "value": 1}},)"
         R"( "right": {"kind": "reference", "name": "trigger.amount"}})",
         R"(ok {"kind":"arithmetic","operator":"add",)"
         R"("left":{"kind":"literal","value":{"type":"number","value":1.0}},)"
         R"("right":{"kind":"reference","name":"trigger.amount"}})"},
        {R"(["arithmetic", "divide", ["literal", ["number", 1]], ["literal", ["number", 0]]])",
         R"(ok {"kind":"arithmetic","operator":"divide",)"
         R"("left":{"kind":"literal","value":{"type":"number","value":1.0}},)"
         R"("right":{"kind":"literal","value":{"type":"number","value":0.0}}})"},
        {R"(["arithmetic", {"multiply": null}, [1, "a"], [3, "b"]])",
         R"(ok {"kind":"arithmetic","operator":"multiply","left":{"kind":"reference","name":"a"},)"
         R"("right":{"kind":"template","text":"b"}})"},
    };
    expect_step_cases<Expression>(cases);
}

TEST(Expression, RefusesTheFaultsOfEachKind) {
    static const Case cases[] = {
        {R"(["literal"])",
         "invalid length 0, expected struct variant Expression::Literal with 1 element at line 1 "
         "column 11"},
        {R"(["literal", ["text", "a"], 1])",
         "invalid length 2, expected 1 element in sequence at line 1 column 29"},
        {R"(["reference"])",
         "invalid length 0, expected struct variant Expression::Reference with 1 element at line "
         "1 column 13"},
        {R"(["template"])",
         "invalid length 0, expected struct variant Expression::Template with 1 element at line 1 "
         "column 12"},
        {R"(["arithmetic", "add", ["reference", "a"]])",
         "invalid length 2, expected struct variant Expression::Arithmetic with 3 elements at line "
         "1 column 41"},
        {R"({"kind": "arithmetic", "operator": "add", "left": ["reference", "a"]})",
         "missing field `right` at line 1 column 69"},
        {R"({"kind": "arithmetic", "operator": "modulo", "left": [1, "a"], "right": [1, "b"]})",
         "unknown variant `modulo`, expected one of `add`, `subtract`, `multiply`, `divide` at "
         "line 1 column 81"},
        {R"({"kind": "literal"})", "missing field `value` at line 1 column 19"},
        {R"({"kind": "literal", "value": 3})",
         "invalid type: integer `3`, expected adjacently tagged enum LogicValue at line 1 column "
         "31"},
        {R"({"kind": "reference", "name": null})",
         "invalid type: unit value, expected a string at line 1 column 35"},
        {R"({"value": {"type": "number", "value": 3}})",
         "missing field `kind` at line 1 column 41"},
        {"[]", "missing field `kind` at line 1 column 2"},
        {R"({"kind": "sum"})",
         "unknown variant `sum`, expected one of `literal`, `reference`, `arithmetic`, `template` "
         "at line 1 column 14"},
        {R"({"kind": "Literal"})",
         "unknown variant `Literal`, expected one of `literal`, `reference`, `arithmetic`, "
         "`template` at line 1 column 18"},
        {R"({"kind": 4})",
         "invalid value: integer `4`, expected variant index 0 <= i < 4 at line 1 column 10"},
        {R"({"kind": true})",
         "invalid type: boolean `true`, expected variant identifier at line 1 column 13"},
        {"3",
         "invalid type: integer `3`, expected internally tagged enum Expression at line 1 "
         "column 1"},
        {"null",
         "invalid type: unit value, expected internally tagged enum Expression at line 1 "
         "column 4"},
    };
    expect_step_cases<Expression>(cases);
}

// The operator is read inside the expression's body, by the rules of buffered content.
TEST(Expression, OperatorTakesANameOrANameWithNothing) {
    const std::string before = R"({"kind": "arithmetic", "left": [1, "a"], "right": [1, "b"], )";
    const std::string ok_add = R"(ok {"kind":"arithmetic","operator":"add",)"
                               R"("left":{"kind":"reference","name":"a"},)"
                               R"("right":{"kind":"reference","name":"b"}})";
    const std::pair<std::string_view, std::string> cases[] = {
        {R"("add")", ok_add},
        {R"({"add": null})", ok_add},
        {R"({"add": {}})", ok_add},
        {R"({"add": 1})", "invalid type: integer `1`, expected unit"},
        {"{}", "invalid value: map, expected map with a single key"},
        {R"({"add": null, "divide": null})", "invalid value: map, expected map with a single key"},
        {"3", "invalid type: integer `3`, expected string or map"},
        {"null", "invalid type: unit value, expected string or map"},
        {R"("Add")",
         "unknown variant `Add`, expected one of `add`, `subtract`, `multiply`, `divide`"},
    };
    for (const auto& [op, outcome] : cases) {
        expect_everywhere<Expression>(before + R"("operator": )" + std::string(op) + "}", outcome);
    }
}

// A repeat step's count given as a bare number instead of an expression.
TEST(Expression, BareNumberWhereAnExpressionBelongsIsRefused) {
    expect_everywhere<Expression>(
        "3", "invalid type: integer `3`, expected internally tagged enum Expression");
}

// From a parsed document the members come in byte order of their keys, so of two faulty
// members the one whose key sorts first is reported; text reports the first in the text.
TEST(Expression, FirstFaultFollowsTheOrderTheMembersArriveIn) {
    constexpr std::string_view input =
        R"({"kind": "arithmetic", "right": 3, "operator": "modulo", "left": [1, "a"]})";
    EXPECT_EQ(text_outcome<Expression>(input),
              "invalid type: integer `3`, expected internally tagged enum Expression at line 1 "
              "column 74");
    EXPECT_EQ(value_outcome<Expression>(input),
              "unknown variant `modulo`, expected one of `add`, `subtract`, `multiply`, `divide`");
}

Expression literal(double n) {
    return ExpressionLiteral{n};
}

// (((1 + 1) + 1) ... ) ten deep in "left".
Expression left_nested(int depth) {
    Expression e = literal(1);
    for (int i = 0; i < depth; ++i) {
        e = ExpressionArithmetic{Arithmetic::add, std::move(e), literal(1)};
    }
    return e;
}

std::string left_nested_text(int depth) {
    std::string text = R"({"kind":"literal","value":{"type":"number","value":1.0}})";
    for (int i = 0; i < depth; ++i) {
        text = R"({"kind":"arithmetic","operator":"add","left":)" + text +
               R"(,"right":{"kind":"literal","value":{"type":"number","value":1.0}}})";
    }
    return text;
}

TEST(Expression, DeepTreeReadsWholeAndCopiesApart) {
    const std::string text = left_nested_text(10);
    auto read = json::read_text<Expression>(text);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, left_nested(10));

    // A copy owns its own operands: changing it leaves the original as read.
    Expression copy = *read;
    auto& inner = std::get<ExpressionArithmetic>(*std::get<ExpressionArithmetic>(copy).left);
    inner.op = Arithmetic::subtract;
    EXPECT_NE(copy, *read);
    EXPECT_EQ(*read, left_nested(10));
    EXPECT_EQ(json::to_compact(*read).value_or(""), text);
}

// Nesting deeper than the readers allow fails cleanly instead of exhausting the stack.
TEST(Expression, NestingBeyondTheLimitIsRefused) {
    const std::string text = left_nested_text(200);
    EXPECT_EQ(json::testing::without_position(text_outcome<Expression>(text)),
              "recursion limit exceeded");
}

TEST(Expression, RoundTripsEveryKind) {
    const Expression cases[] = {
        literal(2.5),
        ExpressionLiteral{LogicDuration{90000}},
        ExpressionReference{"steps.photo.path"},
        ExpressionTemplate{""},
        ExpressionArithmetic{
            Arithmetic::divide, ExpressionReference{"local.count"},
            ExpressionArithmetic{Arithmetic::multiply, ExpressionLiteral{std::string("x")},
                                 ExpressionTemplate{"{user}"}}},
        left_nested(20),
    };
    for (const Expression& e : cases) {
        expect_round_trips(e);
    }
}

}  // namespace
}  // namespace tandra
