#include <gtest/gtest.h>

#include <string>

#include "gpu/tests/gpu_testing.h"
#include "render/passes/shader_check/check_shader.h"

namespace tandra::render {
namespace {

const std::string good = "fn effect(uv: vec2<f32>) -> vec4<f32> {\n  return image(uv);\n}\n";

class CheckShader : public ::testing::Test {
  protected:
    void SetUp() override { gpu::testing::prepare_test_environment(); }
    ShaderCheckDevice device;
    ShaderCheck check{device};
};

TEST_F(CheckShader, AGoodShaderBecomesTheCompleteProgram) {
    const ShaderVerdict verdict = check.check(
        ShaderKind::effect, "//@ param speed: float = 1 [0, 100] \"Speed\"\n" + good, false);
    ASSERT_TRUE(verdict) << verdict.error().message;
    EXPECT_NE((*verdict)->source.find("fn tandra_fs("), std::string::npos);
    ASSERT_EQ((*verdict)->header.params.size(), 1u);
    EXPECT_EQ((*verdict)->header.params[0].name, "speed");
}

// The compiler's own wording stays; the line is the user's.
TEST_F(CheckShader, CompilerFaultsNameTheLineOfTheUsersText) {
    struct Case {
        const char* what;
        std::string text;
        std::string starts;
    };
    const Case cases[] = {
        {"a syntax error on the first line",
         "fn effect(uv: vec2<f32>) -> vec4<f32> { return +; }\n", "line 1: "},
        {"a syntax error after a header",
         "//@ param speed: float = 1 [0, 100] \"Speed\"\nfn effect(uv: vec2<f32>) -> vec4<f32> {\n"
         "  return image(uv) *;\n}\n",
         "line 3: "},
        {"a type error",
         "fn effect(uv: vec2<f32>) -> vec4<f32> {\n  let a = 1.0;\n  return a;\n}\n", "line 3: "},
        {"an unknown name", "fn effect(uv: vec2<f32>) -> vec4<f32> {\n\n  return nothing(uv);\n}\n",
         "line 3: "},
    };
    for (const Case& c : cases) {
        const ShaderVerdict verdict = check.check(ShaderKind::effect, c.text, false);
        ASSERT_FALSE(verdict) << c.what;
        EXPECT_EQ(verdict.error().message.rfind(c.starts, 0), 0u)
            << c.what << ": " << verdict.error().message;
        EXPECT_GT(verdict.error().message.size(), c.starts.size()) << c.what;
    }
}

TEST_F(CheckShader, TheScreenAndTheEntryComeBeforeTheCompiler) {
    EXPECT_EQ(check.check(ShaderKind::effect, "@group(0)\n" + good, false).error().message,
              "line 1: `@group` isn't allowed: Studio gives a shader its pictures and settings; "
              "it can't declare its own");
    EXPECT_EQ(check.check(ShaderKind::transition, good, true).error().message,
              "a shader defines fn transition(uv: vec2<f32>) -> vec4<f32>");
    EXPECT_EQ(check.check(ShaderKind::effect, "", false).error().message,
              "a shader defines fn effect(uv: vec2<f32>) -> vec4<f32>");
}

// A verdict is kept: the same text is not compiled again, even on a lost device. A check the
// lost device could not run is not kept, and the next check runs on a new device.
TEST_F(CheckShader, ALostDeviceIsNotTheShadersVerdict) {
    const std::string broken = "fn effect(uv: vec2<f32>) -> vec4<f32> { return 1; }\n";
    ASSERT_FALSE(check.check(ShaderKind::effect, broken, false));
    device.lose_for_test();
    const ShaderVerdict cached = check.check(ShaderKind::effect, broken, false);
    ASSERT_FALSE(cached);
    EXPECT_EQ(cached.error().message.rfind("line 1: ", 0), 0u) << cached.error().message;

    const ShaderVerdict lost = check.check(ShaderKind::effect, good, false);
    ASSERT_FALSE(lost);
    EXPECT_NE(lost.error().message.find("was lost"), std::string::npos) << lost.error().message;
    const ShaderVerdict again = check.check(ShaderKind::effect, good, false);
    EXPECT_TRUE(again) << again.error().message;
    // Kind and loop permission are part of the key.
    EXPECT_FALSE(check.check(ShaderKind::transition, good, false));
    EXPECT_TRUE(check.check(ShaderKind::effect, good, true));
}

TEST_F(CheckShader, TheVerdictsAreEmptiedPastTheirLimit) {
    for (size_t i = 0; i <= shader_check_cache_limit; ++i) {
        ASSERT_FALSE(check.check(ShaderKind::effect, "@group " + std::to_string(i), false));
    }
    EXPECT_EQ(check.cached(), shader_check_cache_limit + 1);
    ASSERT_FALSE(check.check(ShaderKind::effect, "@group next", false));
    EXPECT_EQ(check.cached(), 1u);
}

}  // namespace
}  // namespace tandra::render
