#include <gtest/gtest.h>

#include <map>
#include <string>

#include "render/passes/effect_pipelines/effect_pipelines.h"
#include "render/passes/effect_pipelines/transition_shaders.h"

namespace tandra::render {
namespace {

// Counts compiles; a text that begins "bad" is refused.
struct CountingCompiler {
    std::map<std::string, int> compiles;

    EffectPipelineCompiler compiler() {
        return [this](std::string_view text) -> SharedPipeline {
            ++compiles[std::string(text)];
            if (text.starts_with("bad")) {
                return nullptr;
            }
            return std::make_shared<const gpu::Owned<WGPURenderPipeline>>();
        };
    }
};

TEST(EffectPipelines, ATextIsCompiledOnceAndARefusalIsKeptToo) {
    CountingCompiler counting;
    EffectPipelines pipelines;
    const SharedPipeline first = pipelines.get("fn a() {}", counting.compiler());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pipelines.get("fn a() {}", counting.compiler()), first);
    EXPECT_EQ(counting.compiles["fn a() {}"], 1);

    EXPECT_EQ(pipelines.get("bad text", counting.compiler()), nullptr);
    EXPECT_EQ(pipelines.get("bad text", counting.compiler()), nullptr);
    EXPECT_EQ(counting.compiles["bad text"], 1);

    // Trailing characters make another key and another pipeline.
    const SharedPipeline longer = pipelines.get("fn a() {} ", counting.compiler());
    EXPECT_NE(longer, first);
    EXPECT_NE(effect_text_key("fn a() {}"), effect_text_key("fn a() {} "));
    EXPECT_NE(effect_text_key("ab"), effect_text_key("a"));
}

TEST(EffectPipelines, TheMapIsEmptiedWhenAnInsertFindsMoreThanItsLimit) {
    CountingCompiler counting;
    EffectPipelines pipelines;
    for (size_t i = 0; i <= effect_pipeline_limit; ++i) {
        pipelines.get("text " + std::to_string(i), counting.compiler());
    }
    EXPECT_EQ(pipelines.size(), effect_pipeline_limit + 1);
    pipelines.get("one more", counting.compiler());
    EXPECT_EQ(pipelines.size(), 1u);
    pipelines.get("text 0", counting.compiler());  // compiled again once let go
    EXPECT_EQ(counting.compiles["text 0"], 2);
}

TEST(TransitionShaders, TheCheckerRefusesOwnBindingsAndUnboundedLoopsOutsideThePack) {
    struct Case {
        const char* name;
        std::string code;
        bool allow_loops;
        std::string error;  // empty: accepted
    };
    const std::string studio =
        "isn't allowed: Studio gives a shader its pictures and settings; it can't declare its own";
    const std::string loops =
        "isn't allowed: a shader can't loop without a fixed count (use a for loop)";
    const std::string entry =
        "\nfn transition(uv: vec2<f32>) -> vec4<f32> { return to_image(uv); }";
    const Case cases[] = {
        {"plain", "fn transition(uv: vec2<f32>) -> vec4<f32> { return to_image(uv); }", false, ""},
        {"its own group", "@group(3) @binding(0) var t: texture_2d<f32>;", false,
         "line 1: `@group` " + studio},
        {"its own stage", "@fragment fn f() {}", true, "line 1: `@fragment` " + studio},
        {"storage", "var<storage, read> s: array<f32>;", true, "line 1: `var<storage` " + studio},
        {"a texture store", "fn f() { textureStore(t, vec2<i32>(0), vec4<f32>(0.0)); }", true,
         "line 1: `textureStore` " + studio},
        {"while in a file", "fn f() { var i = 0; while (i < 3) { i += 1; } }", false,
         "line 1: `while` " + loops},
        {"loop in a file", "fn f() { loop { break; } }", false, "line 1: `loop` " + loops},
        {"while in the pack", "fn f() { var i = 0; while (i < 3) { i += 1; } }" + entry, true, ""},
        {"a loop only in a comment", "// loop while\nfn f() {}" + entry, false, ""},
        {"names that hold the words", "fn f() { let while_x = 1; let looped = 2; }" + entry, false,
         ""},
        {"a for loop", "fn f() { for (var i = 0; i < 3; i += 1) {} }" + entry, false, ""},
        {"no entry function", "fn f() {}", false,
         "a shader defines fn transition(uv: vec2<f32>) -> vec4<f32>"},
        {"a compiler fault on the user's line", "fn f() {}\nfn g() { return 1; }" + entry, false,
         "line 2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wrapped = check_and_wrap_shader(ShaderKind::transition, c.code, c.allow_loops);
        if (c.error.empty()) {
            ASSERT_TRUE(wrapped) << wrapped.error().message;
            EXPECT_NE((*wrapped)->text.find(c.code), std::string::npos);
            EXPECT_NE((*wrapped)->text.find("fn tandra_fs"), std::string::npos);
        } else if (c.error == "line 2: ") {
            ASSERT_FALSE(wrapped);
            EXPECT_EQ(wrapped.error().message.rfind(c.error, 0), 0u) << wrapped.error().message;
        } else {
            ASSERT_FALSE(wrapped);
            EXPECT_EQ(wrapped.error().message, c.error);
        }
    }
    auto with_param =
        check_and_wrap_shader(ShaderKind::transition,
                              "//@ param amount: float = 0.5 [0, 1] \"Amount\"\nfn transition(uv: "
                              "vec2<f32>) -> vec4<f32> { return to_image(uv); }",
                              false);
    ASSERT_TRUE(with_param) << with_param.error().message;
    ASSERT_EQ((*with_param)->params.size(), 1u);
    EXPECT_EQ((*with_param)->params[0].name, "amount");
}

TEST(TransitionShaders, PackAndFileTransitionsNameWhatFailed) {
    CountingCompiler counting;
    EffectPipelines pipelines;
    struct Pack {
        const char* id;
        const char* error;
    };
    const Pack packs[] = {
        {"no_such", "this Studio has no pack transition \"no_such\""},
        {"Fade", "this Studio has no pack transition \"Fade\""},
        {"fade ", "this Studio has no pack transition \"fade \""},
    };
    for (const Pack& p : packs) {
        auto got = pack_transition(pipelines, counting.compiler(), p.id);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().message, p.error);
    }
    auto fade = pack_transition(pipelines, counting.compiler(), "fade");
    ASSERT_TRUE(fade) << fade.error().message;
    EXPECT_NE(fade->pipeline, nullptr);

    const EffectPipelineCompiler refusing = [](std::string_view) { return SharedPipeline(); };
    EffectPipelines refused;
    auto fade_refused = pack_transition(refused, refusing, "fade");
    ASSERT_FALSE(fade_refused);
    EXPECT_EQ(fade_refused.error().message, "Fade: the GPU refused this shader");

    struct File {
        const char* path;
        const char* text;
        const char* error;
    };
    const char* transition = "fn transition(uv: vec2<f32>) -> vec4<f32> { return to_image(uv); }";
    const File files[] = {
        {"/shaders/wipe.wgsl", transition, "wipe.wgsl: the GPU refused this shader"},
        {"/shaders/..", transition, "/shaders/..: the GPU refused this shader"},
        {"/shaders/wipe.wgsl", "fn f() { loop { break; } }",
         "wipe.wgsl: line 1: `loop` isn't allowed: a shader can't loop without a fixed count (use "
         "a for loop)"},
        {"/shaders/missing.wgsl", nullptr, "the reader's own text"},
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.path);
        const ShaderFileReader read = [&](const std::string&) -> Result<std::string> {
            if (f.text == nullptr) {
                return fail("the reader's own text");
            }
            return std::string(f.text);
        };
        auto got = file_transition(refused, refusing, f.path, read);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().message, f.error);
    }
    EXPECT_FALSE(read_shader_file("/nonexistent/tandra/shader.wgsl"));
    // A FIFO or a device named as a shader file is refused at once, never waited on.
    EXPECT_EQ(read_shader_file("/dev/zero").error().message,
              "can't read the shader file /dev/zero: it isn't a regular file");
}

}  // namespace
}  // namespace tandra::render
