#include <gtest/gtest.h>

#include <string>

#include "gpu/shader.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/picture_conversion_program.h"
#include "render/card/shaders/vertex_pipelines.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

// A program or pipeline the library refuses is an error that names it, never a pipeline that
// silently draws nothing.
TEST(BuiltinProgramCreation, APipelineTheLibraryRefusesFailsWithItsLabel) {
    gpu::Device& device = gpu::testing::shared_device();
    auto module = gpu::compile_wgsl(device, "nv12", picture_conversion_wgsl());
    ASSERT_TRUE(module.has_value()) << module.error().message;
    WGPUBindGroupLayout groups[] = {testing::fixed().texture_layout.get()};
    auto layout = create_pipeline_layout(device, "nv12", groups);
    ASSERT_TRUE(layout.has_value()) << layout.error().message;

    // No such entry point.
    auto missing = create_full_screen_pipeline(device, {"fs_rgb",
                                                        module->module.get(),
                                                        "fs_rgb",
                                                        layout->get(),
                                                        WGPUTextureFormat_RGBA8Unorm,
                                                        {}});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message.rfind("pipeline fs_rgb: ", 0), 0u) << missing.error().message;

    // The program binds a group the layout lacks.
    auto empty_layout = create_pipeline_layout(device, "empty", {});
    ASSERT_TRUE(empty_layout.has_value()) << empty_layout.error().message;
    auto unbound = create_full_screen_pipeline(
        device,
        {"fs_y", module->module.get(), "fs_y", empty_layout->get(), WGPUTextureFormat_R8Unorm, {}});
    ASSERT_FALSE(unbound.has_value());
    EXPECT_EQ(unbound.error().message.rfind("pipeline fs_y: ", 0), 0u) << unbound.error().message;

    // A quad pipeline over a module without the quad program's inputs.
    auto quads = create_quad_pipeline(device, module->module.get(), layout->get(),
                                      WGPUTextureFormat_RGBA8UnormSrgb, std::nullopt);
    ASSERT_FALSE(quads.has_value());
    EXPECT_EQ(quads.error().message.rfind("pipeline quads: ", 0), 0u) << quads.error().message;
}

TEST(BuiltinProgramCreation, AProgramThatDoesNotCompileNamesItsModule) {
    gpu::Device& device = gpu::testing::shared_device();
    std::string broken(picture_conversion_wgsl());
    broken += "\nfn broken() -> f32 { return vec2f(1.0); }\n";
    auto module = gpu::compile_wgsl(device, "nv12", broken);
    ASSERT_FALSE(module.has_value());
    EXPECT_EQ(module.error().message.rfind("nv12:", 0), 0u) << module.error().message;
}

}  // namespace
}  // namespace tandra::render
