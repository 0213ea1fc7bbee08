#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "model/effects/pack_transition.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/tests/shader_testing.h"
#include "render/passes/effect_pipelines/effect_pipelines.h"
#include "render/passes/effect_pipelines/transition_shaders.h"

namespace tandra::render {
namespace {

using testing::fixed;

gpu::Owned<WGPUPipelineLayout>& effects_layout() {
    static gpu::Owned<WGPUPipelineLayout> layout = [] {
        WGPUBindGroupLayout groups[] = {fixed().texture_layout.get(), fixed().uniform_layout.get(),
                                        fixed().texture_layout.get()};
        auto made = create_pipeline_layout(gpu::testing::shared_device(), "shader effects", groups);
        if (!made) {
            std::fprintf(stderr, "no shader effects layout: %s\n", made.error().message.c_str());
            std::abort();
        }
        return std::move(*made);
    }();
    return layout;
}

TEST(PackPipelines, EveryPackTransitionCompilesOnTheCard) {
    gpu::Device& device = gpu::testing::shared_device();
    const EffectPipelineCompiler compile = gpu_effect_compiler(device, effects_layout().get());
    EffectPipelines pipelines;
    for (const PackTransition& entry : PACK_TRANSITIONS) {
        auto shader = pack_transition(pipelines, compile, entry.id);
        EXPECT_TRUE(shader) << entry.id << ": " << shader.error().message;
    }
}

TEST(PackPipelines, AFadeDrawsHalfWayInSrgbAndABrokenFileIsRefusedOnce) {
    gpu::Device& device = gpu::testing::shared_device();
    int compiles = 0;
    const EffectPipelineCompiler gpu_compile = gpu_effect_compiler(device, effects_layout().get());
    const EffectPipelineCompiler compile = [&](std::string_view text) {
        ++compiles;
        return gpu_compile(text);
    };
    EffectPipelines pipelines;
    auto fade = pack_transition(pipelines, compile, "fade");
    ASSERT_TRUE(fade) << fade.error().message;

    auto red = testing::upload_picture(device, 2, 2, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{255, 0, 0, 255};
    });
    auto blue = testing::upload_picture(device, 2, 2, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{0, 0, 255, 255};
    });
    ASSERT_TRUE(red && blue);
    // a: size, pixel size; b: time, progress, straight input, both pictures; c: the whole
    // picture; one slot.
    const std::array<float, 16> block = {2, 2, 0.5f, 0.5f, 0, 0.5f, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    auto uniforms = testing::uniform_buffer(device, block);
    ASSERT_TRUE(uniforms) << uniforms.error().message;
    auto from = create_texture_group(device, fixed().texture_layout.get(), red->view.get(),
                                     fixed().sampler.get());
    auto to = create_texture_group(device, fixed().texture_layout.get(), blue->view.get(),
                                   fixed().sampler.get());
    auto params = create_buffer_group(device, fixed().uniform_layout.get(), uniforms->get());
    ASSERT_TRUE(from && to && params);
    auto target = testing::render_target(device, 2, 2, WGPUTextureFormat_RGBA8UnormSrgb);
    ASSERT_TRUE(target);
    const WGPUBindGroup bound[] = {from->get(), params->get(), to->get()};
    auto drawn = draw_full_screen(device, fade->pipeline->get(), bound, target->get());
    ASSERT_TRUE(drawn) << drawn.error().message;
    auto picture = gpu::read_texture(device, target->get());
    ASSERT_TRUE(picture) << picture.error().message;
    // The collection mixes in sRGB: half of 255 on both red and blue.
    const uint8_t* p = picture->pixel(1, 0);
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 128, 1);
    EXPECT_EQ(p[3], 255);

    const ShaderFileReader broken = [](const std::string&) -> Result<std::string> {
        return std::string("fn transition(uv: vec2<f32>) -> vec4<f32> { return nothing_here; }");
    };
    const int before = compiles;
    for (int i = 0; i < 2; ++i) {
        auto refused = file_transition(pipelines, compile, "/x/broken.wgsl", broken);
        ASSERT_FALSE(refused);
        // The check names the user's line; the renderer's device never sees the text.
        EXPECT_EQ(refused.error().message.rfind("broken.wgsl: line 1: ", 0), 0u)
            << refused.error().message;
        EXPECT_NE(refused.error().message.find("nothing_here"), std::string::npos);
    }
    EXPECT_EQ(compiles, before);
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::render
