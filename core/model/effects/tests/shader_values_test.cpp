// What a shader setting gets from its stored value, and the uniform slots built from them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "model/effects/shader_header.h"
#include "model/effects/shader_values.h"
#include "tests/shader_outcomes.h"

namespace tandra {
namespace {

using shader_outcomes::value_text;

std::vector<ShaderParam> params_of(std::string_view header) {
    Result<ShaderHeader> read = parse_shader_params(header);
    EXPECT_TRUE(read) << read.error().message;
    return read ? read->params : std::vector<ShaderParam>{};
}

ShaderParam param_of(std::string_view line) {
    std::vector<ShaderParam> params = params_of(line);
    return params.empty() ? ShaderParam{} : params.front();
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Case {
    std::string_view param;  // its header line
    std::optional<Value> stored;
    std::string_view expected;  // value_text of the result
};

TEST(ShaderValues, StoredValuesAreMadeToFitTheSettingOrGiveItsDefault) {
    const std::string_view f = "//@ param f: float = 5 [0, 10]";
    const std::string_view i = "//@ param i: int = 1 [-5, 5]";
    const std::string_view b = "//@ param b: bool = true";
    const std::string_view c = "//@ param c: color = #ff0000";
    static const Case cases[] = {
        {f, std::nullopt, "5"},
        {f, Value{2.5}, "2.5"},
        {f, Value{int64_t{3}}, "3"},
        {f, Value{int64_t{30}}, "10"},
        {f, Value{-1.0}, "0"},
        {f, Value{inf}, "10"},
        {f, Value{nan}, "5"},
        {f, Value{true}, "5"},
        {f, Value{PropertyText{"3"}}, "5"},
        {i, std::nullopt, "1"},
        {i, Value{int64_t{4}}, "4"},
        {i, Value{int64_t{9}}, "5"},
        {i, Value{std::numeric_limits<int64_t>::min()}, "-5"},
        {i, Value{2.5}, "3"},
        {i, Value{-2.5}, "-3"},
        {i, Value{2.4999}, "2"},
        {i, Value{nan}, "0"},
        {i, Value{1e300}, "5"},
        {i, Value{-inf}, "-5"},
        {i, Value{false}, "1"},
        {i, Value{PropertyEnum{"4"}}, "1"},
        {b, std::nullopt, "true"},
        {b, Value{false}, "false"},
        {b, Value{int64_t{0}}, "true"},
        {b, Value{PropertyText{"false"}}, "true"},
        {c, std::nullopt, "rgba(1, 0, 0, 1)"},
        {c, Value{Rgba{0, 0.5f, 2, -1}}, "rgba(0, 0.5, 2, -1)"},
        {c, Value{std::array<double, 4>{0, 1, 0, 1}}, "rgba(1, 0, 0, 1)"},
        {c, Value{PropertyText{"#00ff00"}}, "rgba(1, 0, 0, 1)"},
    };
    for (const Case& k : cases) {
        const ShaderParam param = param_of(k.param);
        const std::string stored = k.stored ? value_text(*k.stored) : "none";
        EXPECT_EQ(value_text(shader_param_value(param, k.stored)), k.expected)
            << k.param << " with " << stored;
        EXPECT_EQ(coerce_shader_parameter(param, k.stored), shader_param_value(param, k.stored));
    }
}

TEST(ShaderValues, FittedValuesKeepTheSettingsKind) {
    const ShaderParam f = param_of("//@ param f: float = 5 [0, 10]");
    EXPECT_EQ(kind_of(shader_param_value(f, Value{int64_t{3}})), ValueKind::float_);
    const ShaderParam i = param_of("//@ param i: int = 1 [-5, 5]");
    EXPECT_EQ(kind_of(shader_param_value(i, Value{2.0})), ValueKind::int_);
}

TEST(ShaderValues, SlotsFollowHeaderOrderWithColoursInLinearLight) {
    const std::vector<ShaderParam> params = params_of(
        "//@ param f: float = 0.25\n"
        "//@ param i: int = 7\n"
        "//@ param on: bool = true\n"
        "//@ param off: bool = true\n"
        "//@ param tint: color = #000000\n"
        "//@ param plain: color = #ffffff80\n");
    const std::map<std::string, Value, std::less<>> stored = {
        {"i", Value{int64_t{-3}}},
        {"off", Value{false}},
        {"tint", Value{Rgba{0.04045f, 0.5f, 1.0f, 0.25f}}},
    };
    const std::vector<ShaderSlot> slots =
        shader_slots(params, [&](std::string_view name) -> std::optional<Value> {
            const auto found = stored.find(name);
            if (found == stored.end()) {
                return std::nullopt;
            }
            return found->second;
        });
    const float half_linear = static_cast<float>(std::pow((0.5 + 0.055) / 1.055, 2.4));
    const std::vector<ShaderSlot> expected = {
        {0.25f, 0, 0, 0},
        {0, 0, 0, 0},  // -3 is below the range [0, 100] of a default of 7
        {1, 0, 0, 0},
        {0, 0, 0, 0},
        {static_cast<float>(0.04045f / 12.92), half_linear, 1, 0.25f},
        {1, 1, 1, 128.0f / 255.0f},
    };
    EXPECT_EQ(slots, expected);
    EXPECT_NEAR(half_linear, 0.2140, 0.0001);
}

TEST(ShaderValues, IntsGoIntoTheirSlotAsNumbers) {
    const std::vector<ShaderParam> params = params_of("//@ param i: int = 42 [-100, 100]");
    const auto lookup = [](std::string_view) -> std::optional<Value> {
        return Value{int64_t{-17}};
    };
    EXPECT_EQ(shader_slots(params, lookup), (std::vector<ShaderSlot>{{-17, 0, 0, 0}}));
}

TEST(ShaderValues, NoSettingsGiveOneZeroSlot) {
    int asked = 0;
    const auto lookup = [&](std::string_view) -> std::optional<Value> {
        ++asked;
        return std::nullopt;
    };
    EXPECT_EQ(shader_slots({}, lookup), (std::vector<ShaderSlot>{{0, 0, 0, 0}}));
    EXPECT_EQ(asked, 0);
}

TEST(ShaderValues, DarkColourComponentsAreDividedAndNegativeOnesStayFinite) {
    const std::vector<ShaderParam> params = params_of("//@ param c: color = #000000");
    const auto lookup = [](std::string_view) -> std::optional<Value> {
        return Value{Rgba{0.02f, -0.5f, 0, 2}};
    };
    const std::vector<ShaderSlot> slots = shader_slots(params, lookup);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0][0], static_cast<float>(0.02f / 12.92));
    EXPECT_EQ(slots[0][1], static_cast<float>(-0.5f / 12.92));
    EXPECT_EQ(slots[0][2], 0.0f);
    EXPECT_EQ(slots[0][3], 2.0f);
}

}  // namespace
}  // namespace tandra
