// Easing: its two enumerations and their reading rules, and the curves and modes every timed
// change of a scene is shaped by.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "json/testing/record_test_support.h"
#include "model/records/values/easing.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

constexpr std::string_view curve_names =
    "expected one of `linear`, `quadratic`, `cubic`, `quartic`, `quintic`, `sine`, `circular`, "
    "`exponential`, `elastic`, `bounce`, `back`";

TEST(Easing, ReadsCurveAndModeByNameOrPosition) {
    const std::string unknown_curve = "unknown variant `Back`, " + std::string(curve_names);
    const Case cases[] = {
        {R"({"curve": "back", "mode": "in_out"})", R"(ok {"curve":"back","mode":"in_out"})"},
        {R"({"curve": {"back": null}, "mode": "in"})", R"(ok {"curve":"back","mode":"in"})"},
        {R"(["sine", "out"])", R"(ok {"curve":"sine","mode":"out"})"},
        {R"({"curve": "Back", "mode": "in"})", unknown_curve},
        {R"({"curve": "linear", "mode": "inout"})",
         "unknown variant `inout`, expected one of `in`, `out`, `in_out`"},
        {R"({"mode": "in"})", "missing field `curve`"},
        {R"({"curve": "linear"})", "missing field `mode`"},
        {"{}", "missing field `curve`"},
        {"[]", "invalid length 0, expected struct Easing with 2 elements"},
        {R"(["linear"])", "invalid length 1, expected struct Easing with 2 elements"},
        {R"(["linear", "in", "out"])", "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence"},
        {"7", "invalid type: integer `7`, expected struct Easing"},
        {R"({"curve": 3, "mode": "in"})", "invalid type: integer `3`, expected string or map"},
    };
    json::testing::expect_value_cases<Easing>(cases, json::testing::TextCheck::none);
}

TEST(Easing, ModeWordFormsDifferOnlyInTheEmptyUnitOfBufferedBodies) {
    const std::string in_out = R"(ok {"curve":"cubic","mode":"in_out"})";
    const Case cases[] = {
        {R"({"curve": "cubic", "mode": "in_out"})", in_out},
        {R"({"curve": "cubic", "mode": {"in_out": null}})", in_out},
        {R"({"curve": "cubic", "mode": {"in_out": {}}})", "invalid type: map, expected unit",
         in_out},
        {R"({"curve": "cubic", "mode": {"in": null, "out": null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"curve": "cubic", "mode": {}})", "invalid value: map, expected map with a single key"},
        {R"({"curve": "cubic", "mode": 2})", "invalid type: integer `2`, expected string or map"},
        {R"({"curve": "cubic", "mode": {"in": 1}})", "invalid type: integer `1`, expected unit"},
    };
    json::testing::expect_value_cases<Easing>(cases, json::testing::TextCheck::none);
}

TEST(Easing, NameGivenTwiceInTextIsRefused) {
    EXPECT_EQ(
        json::testing::text_outcome<Easing>(R"({"curve": "cubic", "curve": "sine", "mode": "in"})"),
        "duplicate field `curve` at line 1 column 27");
}

TEST(Easing, EnumerationsWriteTheirBareWordsInDeclarationOrder) {
    constexpr std::string_view curves[] = {"linear",  "quadratic", "cubic",    "quartic",
                                           "quintic", "sine",      "circular", "exponential",
                                           "elastic", "bounce",    "back"};
    for (size_t i = 0; i < std::size(curves); ++i) {
        const auto curve = static_cast<Curve>(i);
        EXPECT_EQ(json::to_compact(curve).value(), "\"" + std::string(curves[i]) + "\"");
        EXPECT_EQ(json::read_text<Curve>("\"" + std::string(curves[i]) + "\"").value(), curve);
    }
    EXPECT_EQ(json::to_compact(EaseMode::in_out).value(), R"("in_out")");
    EXPECT_EQ(json::testing::document_text(Easing{Curve::bounce, EaseMode::out}),
              R"({"curve":"bounce","mode":"out"})");
    json::testing::expect_round_trips(Easing{Curve::elastic, EaseMode::in_out});
}

// The curves at a quarter, a half and three quarters of the way, to six decimals.
TEST(EaseCurve, ValuesAlongTheWay) {
    struct Row {
        Curve curve;
        double at_quarter, at_half, at_three_quarters;
    };
    const Row rows[] = {
        {Curve::quadratic, 0.0625, 0.25, 0.5625},
        {Curve::cubic, 0.015625, 0.125, 0.421875},
        {Curve::exponential, 0.005524, 0.03125, 0.176777},
        {Curve::elastic, -0.005524, -0.015625, 0.088388},
        {Curve::bounce, 0.027344, 0.234375, 0.527344},
        {Curve::back, -0.064137, -0.087698, 0.18259},
        {Curve::linear, 0.25, 0.5, 0.75},
        {Curve::quartic, 0.003906, 0.0625, 0.316406},
        {Curve::quintic, 0.000977, 0.03125, 0.237305},
        {Curve::sine, 0.076120, 0.292893, 0.617317},
        {Curve::circular, 0.031754, 0.133975, 0.338562},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.curve));
        EXPECT_NEAR(ease_curve(row.curve, 0.25), row.at_quarter, 5e-7);
        EXPECT_NEAR(ease_curve(row.curve, 0.5), row.at_half, 5e-7);
        EXPECT_NEAR(ease_curve(row.curve, 0.75), row.at_three_quarters, 5e-7);
    }
    // Exact where the arithmetic is.
    EXPECT_EQ(ease_curve(Curve::cubic, 0.75), 0.421875);
    EXPECT_EQ(ease_curve(Curve::exponential, 0.5), 0.03125);
    EXPECT_EQ(ease_curve(Curve::bounce, 0.5), 0.234375);
}

TEST(EaseCurve, EveryCurveRunsFromZeroToOne) {
    for (int i = 0; i <= static_cast<int>(Curve::back); ++i) {
        SCOPED_TRACE(i);
        const auto curve = static_cast<Curve>(i);
        EXPECT_NEAR(ease_curve(curve, 0), 0, 1e-15);
        EXPECT_NEAR(ease_curve(curve, 1), 1, 1e-15);
    }
    // The two that need a rule of their own at the ends meet them exactly.
    EXPECT_EQ(ease_curve(Curve::exponential, 0), 0);
    EXPECT_EQ(ease_curve(Curve::exponential, 1), 1);
    EXPECT_EQ(ease_curve(Curve::elastic, 0), 0);
    EXPECT_EQ(ease_curve(Curve::elastic, 1), 1);
    // Unclamped beyond the ends.
    EXPECT_EQ(ease_curve(Curve::quadratic, 2), 4);
    EXPECT_EQ(ease_curve(Curve::elastic, 1.5), 1.5);
    EXPECT_EQ(ease_curve(Curve::circular, 2), 1);
}

TEST(EaseProgress, ModesShapeEitherEndOrBoth) {
    EXPECT_EQ(ease_progress(EaseMode::out, Curve::quadratic, 0.5), 0.75);
    EXPECT_EQ(ease_progress(EaseMode::in_out, Curve::cubic, 0.25), 0.0625);
    EXPECT_EQ(ease_progress(EaseMode::in_out, Curve::cubic, 0.5), 0.5);
    EXPECT_EQ(ease_progress(EaseMode::in_out, Curve::cubic, 0.75), 0.9375);
    EXPECT_EQ(ease_progress(EaseMode::in, Curve::quadratic, 0.5), 0.25);
    // The half-way point takes the second branch, 1 - f(1)/2; "back" ends a rounding below 1, so
    // the first branch would give a value just under one half.
    EXPECT_EQ(ease_curve(Curve::back, 1), 0.9999999999999998);
    EXPECT_EQ(ease_progress(EaseMode::in_out, Curve::back, 0.5), 0.5000000000000001);
}

TEST(EaseProgress, ClampsTheProgressButNotTheCurve) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ease_progress(EaseMode::in, Curve::linear, -3), 0);
    EXPECT_EQ(ease_progress(EaseMode::in, Curve::linear, 7), 1);
    EXPECT_EQ(ease_progress(EaseMode::out, Curve::quadratic, 7), 1);
    EXPECT_EQ(ease_progress(EaseMode::in, Curve::linear, nan), 0);
    EXPECT_NEAR(ease_progress(EaseMode::in, Curve::back, 0.5), -0.087698, 5e-7);
    EXPECT_GT(ease_progress(EaseMode::out, Curve::back, 0.5), 1);
}

}  // namespace
}  // namespace tandra
