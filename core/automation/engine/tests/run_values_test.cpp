// Expressions, comparisons, templates and the map of values a run reads.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "automation/engine/runs/run_values.h"
#include "automation/engine/tests/engine_fixture.h"

namespace tandra::testing {
namespace {

Expression literal(LogicValue value) { return Expression(ExpressionLiteral{std::move(value)}); }
Expression arithmetic(Arithmetic op, LogicValue left, LogicValue right) {
    return Expression(ExpressionArithmetic{op, Box<Expression>(literal(std::move(left))),
                                           Box<Expression>(literal(std::move(right)))});
}

TEST(RunValues, ArithmeticCombinesOrRefusesWithoutCastingOutOfRange) {
    struct Case {
        Expression expression;
        ValueResult answer;
    };
    const Case cases[] = {
        {arithmetic(Arithmetic::add, 2.0, 3.5), ValueResult(5.5)},
        {arithmetic(Arithmetic::divide, 1.0, 0.0), std::unexpected(std::string("cannot divide by zero"))},
        {arithmetic(Arithmetic::multiply, 1e308, 10.0), std::unexpected(std::string("arithmetic produced a number that is too large"))},
        {arithmetic(Arithmetic::add, LogicDuration{500}, LogicDuration{250}),
         ValueResult(LogicDuration{750})},
        {arithmetic(Arithmetic::subtract, LogicDuration{1}, LogicDuration{2}), std::unexpected(std::string("the duration is negative or too large"))},
        {arithmetic(Arithmetic::multiply, LogicDuration{2}, LogicDuration{2}), std::unexpected(std::string("durations can be added or subtracted"))},
        {arithmetic(Arithmetic::multiply, LogicDuration{1000}, 1.5), ValueResult(LogicDuration{1500})},
        {arithmetic(Arithmetic::multiply, LogicDuration{1000}, 1e30), std::unexpected(std::string("a duration needs a whole, nonnegative number of milliseconds"))},
        {arithmetic(Arithmetic::multiply, LogicDuration{1000}, -1.0), std::unexpected(std::string("a duration needs a whole, nonnegative number of milliseconds"))},
        {arithmetic(Arithmetic::multiply, LogicDuration{3}, 0.5), std::unexpected(std::string("a duration needs a whole, nonnegative number of milliseconds"))},
        {arithmetic(Arithmetic::add, std::string("a"), 1.0), std::unexpected(std::string("arithmetic needs two numbers, or compatible durations"))},
        {arithmetic(Arithmetic::add, 1.0, std::nan("")), std::unexpected(std::string("a number must be finite"))},
        {Expression(ExpressionReference{"nobody"}), std::unexpected(std::string("the value \"nobody\" is unavailable"))},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ValueResult answer = evaluate_expression(cases[i].expression, {});
        EXPECT_EQ(answer, cases[i].answer)
            << "case " << i << ": " << (answer ? logic_value_text(*answer) : answer.error());
    }
}

TEST(RunValues, ExpressionsNestAtMostEightLevels) {
    Expression deep = literal(1.0);
    for (int level = 1; level < 8; ++level) {
        deep = Expression(ExpressionArithmetic{Arithmetic::add, Box<Expression>(deep),
                                               Box<Expression>(literal(1.0))});
    }
    EXPECT_EQ(evaluate_expression(deep, {}), ValueResult(8.0));
    deep = Expression(
        ExpressionArithmetic{Arithmetic::add, Box<Expression>(deep), Box<Expression>(literal(1.0))});
    EXPECT_EQ(evaluate_expression(deep, {}),
              ValueResult(std::unexpected("expressions can nest at most 8 levels")));
}

TEST(RunValues, ComparisonsNeedMatchingKinds) {
    struct Case {
        LogicValue left;
        Compare op;
        LogicValue right;
        std::expected<bool, std::string> answer;
    };
    const Case cases[] = {
        {1.0, Compare::less_than, 2.0, true},
        {1.0, Compare::equals, std::string("1"), std::unexpected("compare values of the same type")},
        {std::nan(""), Compare::equals, 1.0, std::unexpected("a number must be finite")},
        {std::string("a"), Compare::greater_than, std::string("b"),
         std::unexpected("greater or less than needs numbers or durations")},
        {LogicDuration{5}, Compare::greater_than, LogicDuration{4}, true},
        {std::string("hello world"), Compare::contains, std::string("o w"), true},
        {std::string("Hello"), Compare::contains, std::string("hello"), false},
        {std::string("order 66"), Compare::matches_regex, std::string("[0-9]+$"), true},
        {std::string("x"), Compare::matches_regex, std::string("("),
         std::unexpected("type a valid regular expression")},
        {true, Compare::contains, true, std::unexpected("contains and regular expressions need text")},
        {std::string(4097, 'a'), Compare::contains, std::string("a"),
         std::unexpected("matching text holds at most 4096 bytes")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_values(c.left, c.op, c.right), c.answer);
    }
}

TEST(RunValues, TemplatesFillNamesAndRefuseLooseBraces) {
    const LogicValues values{{"n", 3.0},
                             {"f", 0.1},
                             {"ok", true},
                             {"d", LogicDuration{250}},
                             {"who", std::string("ana")}};
    struct Case {
        const char* text;
        std::expected<std::string, std::string> answer;
    };
    const Case cases[] = {
        {"{who} has {n} at {f}, {ok}, {d}", "ana has 3 at 0.1, true, 250 ms"},
        {"{{literal}}", "{literal}"},
        {"big {n", std::unexpected("close each template value with a brace")},
        {"{a{b}", std::unexpected("close each template value with a brace")},
        {"oops }", std::unexpected("a closing brace needs an opening brace")},
        {"{missing}", std::unexpected("the value \"missing\" is unavailable")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_expression_template(c.text, values), c.answer) << c.text;
    }
    EXPECT_EQ(number_text(1e21), "1000000000000000000000");
}

TEST(RunValues, RunVariablesGatherTriggerFieldsScopesAndOutputs) {
    Studio studio;
    studio.start();
    FireContext fire;
    fire.trigger_fields = {{"trigger.amount", "12.5"}, {"user", "ana"},
                           {"chat.amount", "5 bits"}, {"audio.db", "-18.0"},
                           {"raid.viewers", "inf"},   {"trigger.value", "3"},
                           {"value", "old"}};
    RunState run;
    run.locals["score"] = 1.0;
    run.outputs["steps.photo.path"] = std::string("/tmp/a.png");
    (*studio.state().session_variables.strict())["score"] = 7.0;

    const LogicValues map = run_variables(studio.state(), fire, run);
    EXPECT_EQ(map.at("trigger.amount"), LogicValue(12.5));
    EXPECT_EQ(map.at("amount"), LogicValue(12.5));
    EXPECT_EQ(map.at("user"), LogicValue(std::string("ana")));
    EXPECT_EQ(map.at("chat.amount"), LogicValue(std::string("5 bits")));
    EXPECT_EQ(map.at("audio.db"), LogicValue(-18.0));
    EXPECT_EQ(map.at("raid.viewers"), LogicValue(std::string("inf")));
    EXPECT_EQ(map.at("value"), LogicValue(3.0));
    EXPECT_EQ(map.at("var.score"), LogicValue(7.0));
    EXPECT_EQ(map.at("local.score"), LogicValue(1.0));
    EXPECT_EQ(map.at("steps.photo.path"), LogicValue(std::string("/tmp/a.png")));

    EXPECT_EQ(trigger_amount({{"amount.value", "10 cheers"}, {"trigger.amount", "4 "}}), 4.0);
    EXPECT_EQ(trigger_amount({{"trigger.amount", " 7"}}), 7.0);
    EXPECT_EQ(trigger_amount({{"trigger.amount", "+2.5"}}), 2.5);
    EXPECT_EQ(trigger_amount({}), std::nullopt);
}

TEST(RunValues, RunTextsFillRunValuesAndLeaveTheRestToTheStudiosTokens) {
    Studio studio;
    studio.start();
    FireContext fire;
    fire.trigger_fields = {{"user", "ana"}, {"__run_value_1", "taken"}};
    RunState run;
    run.locals["score"] = 3.0;
    run.outputs["steps.pick.tile"] = 0.25;
    struct Case {
        const char* text;
        std::expected<std::string, std::string> answer;
    };
    const Case cases[] = {
        {"{user} scored {local.score}, {steps.pick.tile}", "ana scored 3, 0.25"},
        {"{user}{user}", "anaana"},
        {"{{user}}", "{user}"},
        {"open { end", "open { end"},
        {"line {\n}", "line {\n}"},
        {"{}", "{}"},
        {"{unknown token}", "{unknown token}"},
        {"{local.missing}", std::unexpected("the value \"local.missing\" is unavailable")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_run_text(studio.state(), c.text, fire, run), c.answer) << c.text;
    }
}

TEST(RunValues, TileNumbersComeFromWholePositiveRunValues) {
    Studio studio;
    studio.start();
    FireContext fire;
    RunState run;
    struct Case {
        LogicValue value;
        std::expected<uint32_t, std::string> answer;
    };
    const std::string refused = "step 5: steps.pick.tile isn't a tile number";
    const Case cases[] = {
        {2.0, 2u},
        {1e12, 4294967295u},
        {std::string(" +7 "), 7u},
        {std::string("007"), 7u},
        {2.5, std::unexpected(refused)},
        {0.0, std::unexpected(refused)},
        {-3.0, std::unexpected(refused)},
        {std::string("4294967296"), std::unexpected(refused)},
        {std::string("-"), std::unexpected(refused)},
        {true, std::unexpected(refused)},
    };
    for (const Case& c : cases) {
        run.outputs["steps.pick.tile"] = c.value;
        EXPECT_EQ(tile_number_from(studio.state(), "steps.pick.tile", 5, fire, run), c.answer)
            << logic_value_text(c.value);
    }
    EXPECT_EQ(tile_number_from(studio.state(), "steps.other.tile", 5, fire, run),
              (std::expected<uint32_t, std::string>(std::unexpected(
                  "step 5: nothing is called steps.other.tile (a pick step's label, then .tile)"))));
}

}  // namespace
}  // namespace tandra::testing
