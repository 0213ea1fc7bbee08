#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "model/records/values/property_value.h"
#include "render/passes/effect_pipelines/transition_effect_passes.h"

namespace tandra::render {
namespace {

std::vector<float> floats_of(const std::vector<uint8_t>& bytes) {
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

TEST(TransitionEffectPasses, AnEffectsBlockCarriesItsSettingsInTheProgramsTerms) {
    struct Case {
        EffectSettings effect;
        std::array<float, 4> a, b, c;
    };
    const Case cases[] = {
        {{Effect::directional_wipe, 0.5, 0.1, 90, 8, IrisShape::circle},
         {9, 0.25f, 0.5f, 0.1f},
         {float(std::numbers::pi / 2), 8, 0, 2},
         {0, 1.5f, 64, 32}},
        // No bars is one bar; the shape goes by its number.
        {{Effect::iris, 1, 0, -180, 0, IrisShape::star},
         {11, 0.25f, 1, 0},
         {float(-std::numbers::pi), 1, 3, 2},
         {0, 1.5f, 64, 32}},
    };
    for (const Case& c : cases) {
        const TransitionEffect block = effect_transition_block(c.effect, 0.25, 64, 32, 1.5);
        EXPECT_EQ(block.a, c.a);
        EXPECT_FLOAT_EQ(block.b[0], c.b[0]);
        EXPECT_EQ(block.b[1], c.b[1]);
        EXPECT_EQ(block.b[2], c.b[2]);
        EXPECT_EQ(block.b[3], c.b[3]);
        EXPECT_EQ(block.c, c.c);
    }
}

TEST(TransitionEffectPasses, AShadersBlockHasBothPicturesAndItsSettingsFittedInOrder) {
    WrappedShader shader;
    ShaderParam reach;
    reach.name = "reach";
    reach.default_value = Value(1.0);
    reach.min = ShaderBound(0.0);
    reach.max = ShaderBound(2.0);
    ShaderParam tint = reach;
    tint.name = "tint";
    shader.params = {reach, tint};
    PropertyMap values;
    values.emplace("reach", Value(5.0));                    // past its range
    values.emplace("tint", Value(PropertyText{"a word"}));  // not a number: the default
    const std::vector<float> expected{64, 32, 1 / 64.0f, 1 / 32.0f, 2, 0.5f, 1, 0, 0, 0,
                                      1,  1,  2,         0,         0, 0,    1, 0, 0, 0};
    EXPECT_EQ(floats_of(shader_transition_block(shader, values, 0.5, 64, 32, 2)), expected);
    // A shader without settings still has one slot.
    EXPECT_EQ(floats_of(shader_transition_block(WrappedShader{}, {}, 0.5, 64, 32, 2)).size(), 16u);
}

RunningTransition running(std::string kind, std::string shader, int64_t start_ms) {
    RunningTransition transition;
    transition.kind.name = std::move(kind);
    transition.kind.shader = std::move(shader);
    transition.start_ms = start_ms;
    return transition;
}

TEST(TransitionEffectPasses, AShaderFileIsReadOncePerSwitchAndWhatFailedIsSaidOnce) {
    std::map<std::string, int> reads;
    int compiles = 0;
    TransitionEffectPasses passes(
        [&](std::string_view) {
            ++compiles;
            return std::make_shared<const gpu::Owned<WGPURenderPipeline>>();
        },
        nullptr,
        [&](const std::string& path) -> Result<std::string> {
            ++reads[path];
            if (path == "/missing.wgsl") {
                return fail("no such file");
            }
            return std::string(
                "fn transition(uv: vec2<f32>) -> vec4<f32> { return to_image(uv); }\n");
        });
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(passes.effect_pass(running("shader", "/a.wgsl", 100), 0.5, 8, 8, 100 + frame));
        EXPECT_FALSE(passes.effect_pass(running("shader", "/missing.wgsl", 100), 0.5, 8, 8, 100));
    }
    EXPECT_EQ(reads["/a.wgsl"], 1);
    EXPECT_EQ(reads["/missing.wgsl"], 1);
    // The next switch reads the file again: it may have been edited in between.
    EXPECT_TRUE(passes.effect_pass(running("shader", "/a.wgsl", 900), 0.5, 8, 8, 900));
    EXPECT_EQ(reads["/a.wgsl"], 2);
    EXPECT_EQ(compiles, 1) << "the same text is one pipeline";
    EXPECT_EQ(passes.take_failures(), std::vector<std::string>{"no such file"});
    EXPECT_TRUE(passes.take_failures().empty());

    // Kinds without a pass of their own; a built-in effect needs no pipeline.
    EXPECT_FALSE(passes.effect_pass(running("fade", "", 0), 0.5, 8, 8, 0));
    const auto effect = passes.effect_pass(running("effect", "", 0), 0.5, 8, 8, 0);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->pipeline, nullptr);
    EXPECT_FALSE(effect->shader_layout);
    EXPECT_EQ(effect->block.size(), sizeof(TransitionEffect));

    // The layers' pack transitions: one the pack has, one it has not.
    EXPECT_TRUE(passes.find("fade"));
    EXPECT_FALSE(passes.find("no_such_pack"));
}

}  // namespace
}  // namespace tandra::render
