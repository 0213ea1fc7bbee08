#pragma once
// The renderer's YUV upload converter: the group layout "yuv in" (the three chroma-and-luma
// planes, the chroma sampler, the parameters and the alpha plane), the module and pipeline
// "yuv in" drawing into plain RGBA8 (and "yuv in srgb" into sRGB RGBA8), and the sampler "yuv
// chroma". Made once per renderer; the per-source plane textures and their groups are made against
// it.

#include <string_view>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::render {

struct YuvUpload {
    gpu::Owned<WGPUBindGroupLayout> layout;
    gpu::Owned<WGPUPipelineLayout> pipeline_layout;
    gpu::Owned<WGPURenderPipeline> pipeline;
    // The same drawing into an sRGB target ("capture picture"), whose bytes are what `pipeline`
    // writes: the target's own view reads them as sRGB, where the card allows no sRGB view of a
    // plain texture.
    gpu::Owned<WGPURenderPipeline> srgb_pipeline;
    gpu::Owned<WGPUSampler> chroma;
};

// The binding numbers of the "yuv in" group.
inline constexpr uint32_t yuv_luma_binding = 0;
inline constexpr uint32_t yuv_chroma1_binding = 1;
inline constexpr uint32_t yuv_chroma2_binding = 2;
inline constexpr uint32_t yuv_sampler_binding = 3;
inline constexpr uint32_t yuv_params_binding = 4;
inline constexpr uint32_t yuv_alpha_binding = 5;

// Fails with a text naming the refused object ("yuv in:3:1: ...", "pipeline yuv in: ...").
// `wgsl` is the program's text (the built-in one unless a test breaks it).
Result<YuvUpload> make_yuv_upload(gpu::Device& device, std::string_view wgsl);
Result<YuvUpload> make_yuv_upload(gpu::Device& device);

}  // namespace tandra::render
