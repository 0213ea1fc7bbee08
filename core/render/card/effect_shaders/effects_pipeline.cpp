#include "render/card/effect_shaders/effects_pipeline.h"

#include "gpu/shader.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::render {

Result<gpu::Owned<WGPURenderPipeline>> make_effects_pipeline(gpu::Device& device,
                                                             WGPUPipelineLayout layout,
                                                             std::string_view wgsl,
                                                             std::string_view label) {
    auto module = TRY(gpu::compile_wgsl(device, label, wgsl));
    return create_full_screen_pipeline(device, {label, module.module.get(), "fs", layout,
                                                WGPUTextureFormat_RGBA8UnormSrgb, std::nullopt});
}

}  // namespace tandra::render
