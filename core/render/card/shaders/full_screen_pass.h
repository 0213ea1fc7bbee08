#pragma once
// Pipelines of the programs that draw one triangle over the whole target (vertex entry point "vs",
// no vertex buffer), and drawing one such pass into a texture.

#include <optional>
#include <span>
#include <string_view>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::render {

// colour = source + destination x (1 - source alpha), alpha the same.
inline constexpr WGPUBlendState premultiplied_over{
    {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha},
    {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha}};

struct FullScreenPipeline {
    std::string_view label;
    WGPUShaderModule module = nullptr;
    std::string_view fragment_entry = "fs";
    WGPUPipelineLayout layout = nullptr;
    uint32_t format = WGPUTextureFormat_RGBA8UnormSrgb;
    std::optional<WGPUBlendState> blend;  // none: replace
};

// Fails with "pipeline <label>: ..." when the library refuses it.
Result<gpu::Owned<WGPURenderPipeline>> create_full_screen_pipeline(
    gpu::Device& device, const FullScreenPipeline& description);

// Records one such pass into `encoder`, drawing over all of `target`, groups bound in order from
// group 0; the target is cleared to `clear` first, or kept as it is when `clear` is empty. The
// render pass carries `label` (none when empty).
Result<void> encode_full_screen_pass(gpu::Device& device, WGPUCommandEncoder encoder,
                                     WGPURenderPipeline pipeline,
                                     std::span<const WGPUBindGroup> groups, WGPUTextureView target,
                                     std::optional<WGPUColor> clear = WGPUColor{0, 0, 0, 0},
                                     std::string_view label = {});

// Draws the pipeline over all of `target` in a submission of its own, groups bound in order from
// group 0; the target is cleared to `clear` first, or kept as it is when `clear` is empty.
Result<void> draw_full_screen(gpu::Device& device, WGPURenderPipeline pipeline,
                              std::span<const WGPUBindGroup> groups, WGPUTexture target,
                              std::optional<WGPUColor> clear = WGPUColor{0, 0, 0, 0});

}  // namespace tandra::render
