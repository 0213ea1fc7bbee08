#include <gtest/gtest.h>

#include <cstdint>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/effect_shaders/effects_pipeline.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::render {
namespace {

// A program whose colour is fixed, drawn over an sRGB target: linear 0.5 reads back as the sRGB
// byte 188, so the target is the sRGB format and nothing is blended with the clear colour.
TEST(EffectsPipeline, AnEffectProgramDrawsIntoAnSrgbTargetWithoutBlending) {
    gpu::Device& device = gpu::testing::shared_device();
    auto layout = create_pipeline_layout(device, "effect test", {});
    ASSERT_TRUE(layout.has_value()) << layout.error().message;
    auto pipeline = make_effects_pipeline(device, layout->get(), R"(
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    let uv = vec2f(f32((i * 2u) & 2u), f32(i & 2u));
    return vec4f(2.0 * uv.x - 1.0, 1.0 - 2.0 * uv.y, 0.0, 1.0);
}
@fragment fn fs() -> @location(0) vec4f {
    return vec4f(0.5, 0.0, 0.0, 0.5);
}
)",
                                          "effect test");
    ASSERT_TRUE(pipeline.has_value()) << pipeline.error().message;
    auto target =
        gpu::create_texture(device, "effect target", 2, 2, WGPUTextureFormat_RGBA8UnormSrgb,
                            WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
    ASSERT_TRUE(target.has_value()) << target.error().message;
    auto drawn =
        draw_full_screen(device, pipeline->get(), {}, target->get(), WGPUColor{0, 0, 1, 1});
    ASSERT_TRUE(drawn.has_value()) << drawn.error().message;
    auto picture = gpu::read_texture(device, target->get());
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    const uint8_t* p = picture->pixel(1, 1);
    EXPECT_NEAR(p[0], 188, 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);  // no trace of the blue clear colour
    EXPECT_NEAR(p[3], 128, 1);
}

TEST(EffectsPipeline, ATextThatDoesNotCompileNamesItsLabelAndLine) {
    gpu::Device& device = gpu::testing::shared_device();
    auto layout = create_pipeline_layout(device, "effect test", {});
    ASSERT_TRUE(layout.has_value()) << layout.error().message;
    auto pipeline = make_effects_pipeline(device, layout->get(),
                                          "@fragment fn fs() -> @location(0) vec4f {\n"
                                          "    return vec4f(1.0, 2.0);\n}\n",
                                          "my effect");
    ASSERT_FALSE(pipeline.has_value());
    EXPECT_EQ(pipeline.error().message.rfind("my effect:2:", 0), 0u) << pipeline.error().message;
}

TEST(EffectsPipeline, AProgramWithoutTheEntryPointsFailsAsAPipeline) {
    gpu::Device& device = gpu::testing::shared_device();
    auto layout = create_pipeline_layout(device, "effect test", {});
    ASSERT_TRUE(layout.has_value()) << layout.error().message;
    auto pipeline = make_effects_pipeline(device, layout->get(),
                                          "@fragment fn main() -> @location(0) vec4f {\n"
                                          "    return vec4f(1.0);\n}\n",
                                          "no entry");
    ASSERT_FALSE(pipeline.has_value());
    EXPECT_EQ(pipeline.error().message.rfind("pipeline no entry: ", 0), 0u)
        << pipeline.error().message;
}

}  // namespace
}  // namespace tandra::render
