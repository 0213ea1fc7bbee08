// Reading a custom shader's "//@" header: directives, the forms of a setting line, the refusals
// with their exact texts, and the colour form.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "model/effects/shader_header.h"
#include "tests/shader_outcomes.h"

namespace tandra {
namespace {

using shader_outcomes::outcome;

struct Case {
    std::string_view text;
    std::string_view expected;  // "ok ..." with the settings' summaries, or the error text
};

void expect_cases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.text), c.expected) << "text: " << c.text;
    }
}

TEST(ShaderHeader, ReadsNameAboutGrowsAndSettingsInHeaderOrder) {
    const std::string_view text =
        "//@ name: Pulse\n"
        "//@ about: Grows and shrinks.\n"
        "//@ grows: size\n"
        "//@ param speed: float = 1 [0, 100] \"Speed\" -- How fast it pulses.\n"
        "//@ param size: int = 4 [0, 50] px \"Size\"\n"
        "//@ param on: bool = true\n"
        "//@ param tint: color = #ff000080 \"Tint\" -- Laid over it.\n"
        "fn effect(uv: vec2<f32>) -> vec4<f32> { return image(uv); }\n";
    const Result<ShaderHeader> header = parse_shader_params(text);
    ASSERT_TRUE(header) << header.error().message;
    EXPECT_EQ(header->name, "Pulse");
    EXPECT_EQ(header->about, "Grows and shrinks.");
    EXPECT_EQ(header->grows, "size");
    EXPECT_FALSE(header->uses_time);
    const std::vector<std::string> expected = {
        R"(speed float 1 [0, 100] "Speed" -- How fast it pulses.)",
        R"(size int 4 [0i, 50i] px "Size")",
        R"(on bool true "on")",
        R"(tint color rgba(1, 0, 0, 0.5019608) "Tint" -- Laid over it.)",
    };
    EXPECT_EQ(shader_outcomes::summaries(header->params), expected);
    const Value tint{Rgba{1, 0, 0, 128.0f / 255.0f}};
    EXPECT_EQ(header->params[3].default_value, tint);
}

TEST(ShaderHeader, TextWithoutDirectivesHasNoNameAndNoSettings) {
    const Result<ShaderHeader> plain = parse_shader_params(
        "fn effect(uv: vec2<f32>) -> vec4<f32> {\n"
        "    return image(uv) * ctx.time;\n"
        "}\n");
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, (ShaderHeader{.params = {},
                                    .name = std::nullopt,
                                    .about = std::nullopt,
                                    .grows = std::nullopt,
                                    .uses_time = true}));
    const Result<ShaderHeader> empty = parse_shader_params("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, ShaderHeader{});
}

TEST(ShaderHeader, UsesTimeLooksOnlyBeforeTheFirstLineComment) {
    static const struct {
        std::string_view text;
        bool uses_time;
    } cases[] = {
        {"let t = ctx.time;", true},
        {"let t = 1.0; // not ctx.time", false},
        {"// ctx.time", false},
        {"//@ about: follows ctx.time", false},
        {"let a = 1.0;\n  let t = ctx.time * 2.0; // twice\n", true},
        {"let t = ctx.timer;", true},
        {"let t = ctx . time;", false},
    };
    for (const auto& c : cases) {
        const Result<ShaderHeader> header = parse_shader_params(c.text);
        ASSERT_TRUE(header) << c.text;
        EXPECT_EQ(header->uses_time, c.uses_time) << c.text;
    }
}

TEST(ShaderHeader, DirectiveWordEndsAtWhiteSpaceOrColon) {
    static const struct {
        std::string_view text;
        std::string_view name;
    } cases[] = {
        {"//@ name: Glow", "Glow"},
        {"//@name:Glow", "Glow"},
        {"   \t//@   name   Glow  ", "Glow"},
        {"//@ name :: Glow", "Glow"},
        {"//@ name : : Glow", ": Glow"},  // only colons right after the word's end are skipped
        {"//@ name::: Glow", "Glow"},
        {"//@ name:\tGlow\r", "Glow"},
        {"\xE3\x80\x80//@\xE3\x80\x80name\xE3\x80\x80Glow\xE3\x80\x80", "Glow"},  // U+3000
        {"//@ name", ""},
        {"//@ name: First\n//@ name: Second", "Second"},
        {"//@ name: a: b", "a: b"},
    };
    for (const auto& c : cases) {
        const Result<ShaderHeader> header = parse_shader_params(c.text);
        ASSERT_TRUE(header) << c.text << ": " << header.error().message;
        EXPECT_EQ(header->name, c.name) << c.text;
    }
}

TEST(ShaderHeader, OnlyLinesBeginningWithTheMarkerAreDirectives) {
    static const Case cases[] = {
        {"let x = 1; //@ bogus", "ok"},
        {"// @ bogus", "ok"},
        {"/ /@ bogus", "ok"},
        {"//@ bogus: 1",
         "line 1: \"//@ bogus\" isn't something a shader can declare (name, about, param or "
         "grows)"},
        {"//@ Name: x",
         "line 1: \"//@ Name\" isn't something a shader can declare (name, about, param or "
         "grows)"},
        {"\n\r\n//@",
         "line 3: \"//@ \" isn't something a shader can declare (name, about, param or grows)"},
        {"//@ : x",
         "line 1: \"//@ \" isn't something a shader can declare (name, about, param or grows)"},
        {"//@@ name: x",
         "line 1: \"//@ @\" isn't something a shader can declare (name, about, param or grows)"},
    };
    expect_cases(cases);
}

TEST(ShaderHeader, SettingLineFormsReadAlike) {
    static const Case cases[] = {
        {"//@ param x: float = 0.5", R"(ok x float 0.5 [0, 1] "x")"},
        {"//@ param x:float=0.5", R"(ok x float 0.5 [0, 1] "x")"},
        {"//@ param   x  :  float  =  0.5  ", R"(ok x float 0.5 [0, 1] "x")"},
        {"//@ param x: float = 3", R"(ok x float 3 [0, 3] "x")"},
        {"//@ param x: float = -2.5", R"(ok x float -2.5 [-2.5, 1] "x")"},
        {"//@ param x: float = +1e-1", R"(ok x float 0.1 [0, 1] "x")"},
        {"//@ param x: float = .5", R"(ok x float 0.5 [0, 1] "x")"},
        {"//@ param x: float = 5 [0,10]px\"Size\"--Big",
         R"(ok x float 5 [0, 10] px "Size" -- Big)"},
        {"//@ param x: float = 5 [ -1e1 , 1e1 ] %", R"(ok x float 5 [-10, 10] % "x")"},
        {"//@ param x: float = 5 [0, inf]", R"(ok x float 5 [0, inf] "x")"},
        {"//@ param x: int = 150", R"(ok x int 150 [0i, 150i] "x")"},
        {"//@ param x: int = -7", R"(ok x int -7 [-7i, 100i] "x")"},
        {"//@ param x: int = +7", R"(ok x int 7 [0i, 100i] "x")"},
        {"//@ param x: int = 5 [0.4, 9.6]", R"(ok x int 5 [0i, 10i] "x")"},
        {"//@ param x: int = -1 [-1.5, 2.5]", R"(ok x int -1 [-2i, 3i] "x")"},
        {"//@ param x: int = 9223372036854775807",
         R"(ok x int 9223372036854775807 [0i, 9223372036854775807i] "x")"},
        {"//@ param x: int = 0 [-inf, inf]",
         R"(ok x int 0 [-9223372036854775808i, 9223372036854775807i] "x")"},
        {"//@ param x: bool = false", R"(ok x bool false "x")"},
        {"//@ param x: color = #FFffFF", R"(ok x color rgba(1, 1, 1, 1) "x")"},
        {"//@ param x: color =  #00000000 ", R"(ok x color rgba(0, 0, 0, 0) "x")"},
        {"//@ param big_red_glow: float = 1", R"(ok big_red_glow float 1 [0, 1] "big red glow")"},
        {"//@ param _x9: float = 1 \"\"", R"(ok _x9 float 1 [0, 1] " x9")"},
        {"//@ param x: float = 1 \"Say \"hi\"\"", R"(ok x float 1 [0, 1] "Say "hi"")"},
        {"//@ param x: float = 1 \"A\" -- help -- more",
         R"(ok x float 1 [0, 1] "A" -- help -- more)"},
        {"//@ param x: float = 1 -- \"not a label\"",
         R"(ok x float 1 [0, 1] "x" -- "not a label")"},
        {"//@ param x: float = \"Label\" 1 [0, 2] px", R"(ok x float 1 [0, 2] px "Label")"},
        {"//@ param x: float = 1 [0, 2]   ", R"(ok x float 1 [0, 2] "x")"},
        {"//@ param x: color = #ffffff  --  ", R"(ok x color rgba(1, 1, 1, 1) "x")"},
    };
    expect_cases(cases);
}

TEST(ShaderHeader, SettingFaultsAreRefusedWithTheirLine) {
    static const Case cases[] = {
        {"//@ param x float = 1", R"(line 1: a param is "name: kind = default")"},
        {"//@ param", R"(line 1: a param is "name: kind = default")"},
        // The colon right after the directive's word belongs to the directive.
        {"//@ param : float = 1", R"(line 1: a param is "name: kind = default")"},
        {"//@ param  : float = 1",
         R"(line 1: "" isn't a name a shader can use (letters, digits and _; not starting with)"
         R"( a digit))"},
        {"//@ param 9x: float = 1",
         R"(line 1: "9x" isn't a name a shader can use (letters, digits and _; not starting)"
         R"( with a digit))"},
        {"//@ param a-b: float = 1",
         R"(line 1: "a-b" isn't a name a shader can use (letters, digits and _; not starting)"
         R"( with a digit))"},
        {"//@ param \xC3\xA9t\xC3\xA9: float = 1",
         "line 1: \"\xC3\xA9t\xC3\xA9\" isn't a name a shader can use (letters, digits and _; not "
         "starting with a digit)"},
        {"//@ param file: float = 1",
         R"(line 1: "file" is kept for the effect itself; call the setting something else)"},
        {"//@ param shader: float = 1",
         R"(line 1: "shader" is kept for the effect itself; call the setting something else)"},
        {"//@ param x: float = 1 \"Size", "line 1: a label opens a quote it doesn't close"},
        {"//@ param x: float 1 \"A = B\"",
         R"(line 1: a param needs a default: "name: kind = default")"},
        {"//@ param x: float -- = 1", R"(line 1: a param needs a default: "name: kind = default")"},
        {"//@ param x: float = 1 0, 2]", "line 1: a range is [min, max]"},
        {"//@ param x: float = 1 [0, 2", "line 1: a range is [min, max]"},
        {"//@ param x: float = 1 ] [0, 2]", "line 1: a range is [min, max]"},
        {"//@ param x: float = 1 [0 2]", "line 1: a range is [min, max]"},
        {"//@ param x: float = 1 [, 2]", "line 1: a range's min is a number"},
        {"//@ param x: float = 1 [0x0, 2]", "line 1: a range's min is a number"},
        {"//@ param x: float = 1 [0, 2, 3]", "line 1: a range's max is a number"},
        {"//@ param x: float = 1 [0, two]", "line 1: a range's max is a number"},
        {"//@ param x: float = 1 [2, 2]", "line 1: a range's min is below its max"},
        {"//@ param x: float = 1 [3, 2]", "line 1: a range's min is below its max"},
        {"//@ param x: float = 1 [nan, 2]", "line 1: a range's min is below its max"},
        {"//@ param x: Float = 1",
         R"(line 1: "Float" isn't a kind of setting (float, int, bool or color))"},
        {"//@ param x: = 1", R"(line 1: "" isn't a kind of setting (float, int, bool or color))"},
        {"//@ param x: text = 1 [0, 2]",
         R"(line 1: "text" isn't a kind of setting (float, int, bool or color))"},
        {"//@ param x: float = one", "line 1: x's default is a number"},
        {"//@ param x: float = 0.5 px", "line 1: x's default is a number"},
        {"//@ param x: float = ", "line 1: x's default is a number"},
        {"//@ param x: float = 1.5.2", "line 1: x's default is a number"},
        {"//@ param x: float = 1e", "line 1: x's default is a number"},
        {"//@ param x: int = 1.5", "line 1: x's default is a whole number"},
        {"//@ param x: int = 1e3", "line 1: x's default is a whole number"},
        {"//@ param x: int = +-1", "line 1: x's default is a whole number"},
        {"//@ param x: int = 9223372036854775808", "line 1: x's default is a whole number"},
        {"//@ param x: bool = True", "line 1: x's default is true or false"},
        {"//@ param x: bool = 1", "line 1: x's default is true or false"},
        {"//@ param x: color = #fff", "line 1: x's default is a color, #rrggbb or #rrggbbaa"},
        {"//@ param x: color = ffffff", "line 1: x's default is a color, #rrggbb or #rrggbbaa"},
        {"//@ param x: float = 5 [0, 2]", "line 1: x's default is outside its range"},
        {"//@ param x: float = -0.1 [0, 2]", "line 1: x's default is outside its range"},
        {"//@ param x: float = nan", "line 1: x's default is outside its range"},
        {"//@ param x: int = 11 [0.4, 9.6]", "line 1: x's default is outside its range"},
        {"//@ param x: bool = true [0, 1]", "line 1: x is a bool, which has no range"},
        {"//@ param x: color = #ffffff [0, 1]", "line 1: x is a color, which has no range"},
        // A bad default is reported before a range that does not belong.
        {"//@ param x: bool = maybe [0, 1]", "line 1: x's default is true or false"},
    };
    expect_cases(cases);
}

TEST(ShaderHeader, LineNumbersCountEveryLineAndTheFirstFaultWins) {
    static const Case cases[] = {
        {"fn a() {}\n\n//@ param x: float = 1 [3, 2]\n//@ bogus",
         "line 3: a range's min is below its max"},
        {"a\r\nb\r\n//@ param x: float = y\r\n", "line 3: x's default is a number"},
        {"//@ param x: float = 1\n//@ param y: int = 2\n//@ param x: bool = true",
         "line 3: x is declared twice"},
        {"//@ param x: float = 1\n//@ param x: bogus = 1",
         R"(line 2: "bogus" isn't a kind of setting (float, int, bool or color))"},
    };
    expect_cases(cases);
}

TEST(ShaderHeader, GrowsMustNameANumberSetting) {
    static const Case cases[] = {
        {"//@ grows: size\n//@ param size: float = 1", R"(ok size float 1 [0, 1] "size")"},
        {"//@ param size: int = 1\n//@ grows: size", R"(ok size int 1 [0i, 100i] "size")"},
        {"//@ grows: size", "grows: size isn't one of its settings"},
        {"//@ grows: Size\n//@ param size: float = 1", "grows: Size isn't one of its settings"},
        {"//@ grows:\n//@ param size: float = 1", "grows:  isn't one of its settings"},
        {"//@ grows: size\n//@ param size: bool = true", "grows: size is a number setting"},
        {"//@ grows: size\n//@ param size: color = #ffffff", "grows: size is a number setting"},
        {"//@ grows: size\n//@ grows: other\n//@ param size: float = 1",
         "grows: other isn't one of its settings"},
    };
    expect_cases(cases);
}

std::string settings_text(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += fmt::format("//@ param p{}: float = 0\n", i);
    }
    return text;
}

TEST(ShaderHeader, AtMostThirtyTwoSettingsCountedAfterTheLastLine) {
    const Result<ShaderHeader> full = parse_shader_params(settings_text(32));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->params.size(), 32u);
    EXPECT_EQ(outcome(settings_text(33)), "a shader has at most 32 settings");
    // The count is checked only once every line was read, so a later fault is the one told.
    EXPECT_EQ(outcome(settings_text(33) + "//@ param p0: float = 0\n"),
              "line 34: p0 is declared twice");
    EXPECT_EQ(outcome(settings_text(33) + "//@ grows: nothing\n"),
              "a shader has at most 32 settings");
}

TEST(ShaderHeader, ColorsAreSixOrEightHexDigitsAfterAHash) {
    static const struct {
        std::string_view text;
        std::optional<Rgba> color;
    } cases[] = {
        {"#ffffff", Rgba{1, 1, 1, 1}},
        {"  #FF8000\t", Rgba{1, 128.0f / 255.0f, 0, 1}},
        {"#00000080", Rgba{0, 0, 0, 128.0f / 255.0f}},
        {"#0a0B0c0D", Rgba{10.0f / 255.0f, 11.0f / 255.0f, 12.0f / 255.0f, 13.0f / 255.0f}},
        {"#fff", std::nullopt},
        {"#ffff", std::nullopt},
        {"ffffff", std::nullopt},
        {"#fffffff", std::nullopt},
        {"#fffffffff", std::nullopt},
        {"#gggggg", std::nullopt},
        {"# ffffff", std::nullopt},
        {"#ff ffff", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_shader_color(c.text), c.color) << c.text;
    }
}

TEST(ShaderHeader, WgslTypesFollowTheKinds) {
    EXPECT_EQ(shader_param_wgsl_type(ShaderParamKind::float_), "f32");
    EXPECT_EQ(shader_param_wgsl_type(ShaderParamKind::int_), "i32");
    EXPECT_EQ(shader_param_wgsl_type(ShaderParamKind::bool_), "bool");
    EXPECT_EQ(shader_param_wgsl_type(ShaderParamKind::color), "vec4<f32>");
}

}  // namespace
}  // namespace tandra
