#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "render/passes/shader_check/shader_scan.h"

namespace tandra::render {
namespace {

const std::string declared =
    "isn't allowed: Studio gives a shader its pictures and settings; it can't declare its own";
const std::string looping =
    "isn't allowed: a shader can't loop without a fixed count (use a for loop)";
const std::string counting =
    "isn't allowed: a for loop needs a count the shader states, of at most 1024 (for (var i = 0; "
    "i < 16; i++))";

TEST(ShaderScan, RefusesWhatTheStudioDeclaresAndUnboundedLoops) {
    struct Case {
        const char* what;
        std::string text;
        bool allow_loops;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"after // is a comment", "let a = 1; // @group(0)\n", false, std::nullopt},
        {"before // is code", "@group(0) // x\n", false, "line 1: `@group` " + declared},
        {"a block comment hides nothing", "/* @binding(1) */\n", false,
         "line 1: `@binding` " + declared},
        {"loop inside longer words", "let loop_count = 1; let for_loop = 2; let awhile = 3;\n",
         false, std::nullopt},
        {"loop as a word", "fn f() {\n  loop {\n  }\n}\n", false, "line 2: `loop` " + looping},
        {"while as a word", "\r\n\r\nwhile (true) {}\r\n", false, "line 3: `while` " + looping},
        {"loops allowed", "loop { break; }\nwhile (x) {}\n", true, std::nullopt},
        {"textureStore inside a word", "let my_textureStore_x = 1;\n", false,
         "line 1: `textureStore` " + declared},
        {"first token of the table wins on a line", "loop { @group(0) }\n", false,
         "line 1: `@group` " + declared},
        {"first line wins", "while (a) {}\n@vertex\n", false, "line 1: `while` " + looping},
        {"a blank after @", "@ group(0) @binding(0)\n", false, "line 1: `@binding` " + declared},
        {"blanks after @ alone", "let a = 1;\n@  fragment\nfn f() {}\n", false,
         "line 2: `@fragment` " + declared},
        {"a comment between @ and its name", "@/* x */compute\n", false,
         "line 1: `@compute` " + declared},
        {"a line break between @ and its name", "let a = 1;\n@\ngroup(0)\n", false,
         "line 2: `@group` " + declared},
        {"var <storage", "var <storage, read> b: array<f32>;\n", false,
         "line 1: `var<storage` " + declared},
        {"var< uniform", "var< uniform> u: vec4f;\n", false, "line 1: `var<uniform` " + declared},
        {"var <workgroup even with loops allowed", "var\t<workgroup> w: f32;\n", true,
         "line 1: `var<workgroup` " + declared},
        {"var<private> is the shader's own", "var<private> p: f32;\n", false, std::nullopt},
        {"a for loop of 16", "for (var i = 0; i < 16; i++) { x += 1.0; }\n", false, std::nullopt},
        {"a for loop of 1024", "for (var i: i32 = 0; i <= 1023; i += 1) { }\n", false,
         std::nullopt},
        {"a for loop of 1025", "for (var i = 0; i < 1025; i++) { }\n", false,
         "line 1: `for` " + counting},
        {"a long loop in big steps", "for (var i = 0u; i < 4096u; i = i + 4u) { }\n", false,
         std::nullopt},
        {"a bound that is not a constant", "let n = 4;\nfor (var i = 0; i < n; i++) { }\n", false,
         "line 2: `for` " + counting},
        {"a loop without a condition", "for (var i = 0; ; i++) { break; }\n", false,
         "line 1: `for` " + counting},
        {"a counter counting down", "for (var i = 0; i < 10; i--) { }\n", false,
         "line 1: `for` " + counting},
        {"a counter changed in the body", "for (var i = 0; i < 10; i++) {\n  i = 0;\n}\n", false,
         "line 1: `for` " + counting},
        {"a counter only read in the body",
         "for (var i = 0; i < 10; i++) {\n  if (i == 3) { x = f(i); }\n}\n", false, std::nullopt},
        {"an unbounded for with loops allowed", "for (;;) { }\n", true, std::nullopt},
        {"text over 256 KiB", std::string(256 * 1024 + 1, ' '), false,
         "a shader's text is at most 256 KiB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scan_shader_text(c.text, c.allow_loops), c.refusal) << c.what;
    }
}

TEST(ShaderScan, NeedsTheEntryFunctionOfItsKind) {
    struct Case {
        ShaderKind kind;
        std::string text;
        bool missing;
    };
    const std::string effect = "a shader defines fn effect(uv: vec2<f32>) -> vec4<f32>";
    const Case cases[] = {
        {ShaderKind::effect, "fn effect(uv: vec2<f32>) -> vec4<f32> { }", false},
        {ShaderKind::effect, "fn effect (uv: vec2<f32>) -> vec4<f32> { }", true},
        {ShaderKind::effect, "// fn effect(uv: vec2<f32>)", true},
        {ShaderKind::effect, "", true},
        {ShaderKind::effect, "fn transition(uv: vec2<f32>) -> vec4<f32> { }", true},
        {ShaderKind::transition, "fn transition(uv: vec2<f32>) -> vec4<f32> { }", false},
    };
    for (const Case& c : cases) {
        const auto missing = missing_entry_function(c.kind, c.text);
        EXPECT_EQ(missing.has_value(), c.missing) << c.text;
    }
    EXPECT_EQ(missing_entry_function(ShaderKind::effect, ""), effect);
    EXPECT_EQ(missing_entry_function(ShaderKind::transition, ""),
              "a shader defines fn transition(uv: vec2<f32>) -> vec4<f32>");
}

}  // namespace
}  // namespace tandra::render
