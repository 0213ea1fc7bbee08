#pragma once
// The GPU objects the neon sign pass draws with, made once per renderer at its first neon sign
// and only read afterwards: the group layout "neon sign" (eight fragment bindings), the module and
// pipeline layout "neon sign", the pipelines "light" and "blur" (half-float targets) and
// "compose" (sRGB), the clamping linear sampler "neon sign", and the 1 x 1 transparent letter-map
// stand-in "neon sign stand-in" bound while a sign has no letter map yet.

#include <array>
#include <string_view>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::render {

// The binding numbers of the "neon sign" group.
inline constexpr uint32_t neon_art_binding = 0;
inline constexpr uint32_t neon_letter_map_binding = 1;
inline constexpr uint32_t neon_input_binding = 2;
inline constexpr uint32_t neon_second_input_binding = 3;
inline constexpr uint32_t neon_sampler_binding = 4;
inline constexpr uint32_t neon_pass_binding = 5;
inline constexpr uint32_t neon_levels_binding = 6;
inline constexpr uint32_t neon_tints_binding = 7;

inline constexpr uint32_t neon_light_format = WGPUTextureFormat_RGBA16Float;
inline constexpr uint32_t neon_blur_format = WGPUTextureFormat_RGBA16Float;
inline constexpr uint32_t neon_compose_format = WGPUTextureFormat_RGBA8UnormSrgb;

struct NeonSignPipelines {
    gpu::Owned<WGPUBindGroupLayout> layout;
    gpu::Owned<WGPUPipelineLayout> pipeline_layout;
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPURenderPipeline> light;
    gpu::Owned<WGPURenderPipeline> blur;
    gpu::Owned<WGPURenderPipeline> compose;
    gpu::Owned<WGPUSampler> sampler;
    gpu::Owned<WGPUTexture> stand_in;
    gpu::Owned<WGPUTextureView> stand_in_view;
};

// Fails with a text naming the refused object. `wgsl` is the program's text (the built-in one
// unless a test breaks it).
Result<NeonSignPipelines> build_neon_sign_pipelines(gpu::Device& device, std::string_view wgsl);
Result<NeonSignPipelines> build_neon_sign_pipelines(gpu::Device& device);

inline constexpr uint64_t neon_pass_block_bytes = 80;

// What one step reads. Views left empty read the stand-in. The pass block is the 80 bytes at
// `pass_offset` (a multiple of 256, so the six blocks can share one buffer); the tables are bound
// whole.
struct NeonSignInputs {
    WGPUTextureView art = nullptr;
    WGPUTextureView letter_map = nullptr;
    WGPUTextureView input = nullptr;
    WGPUTextureView second_input = nullptr;
    WGPUBuffer pass = nullptr;
    uint64_t pass_offset = 0;
    WGPUBuffer levels = nullptr;
    WGPUBuffer tints = nullptr;
};

Result<gpu::Owned<WGPUBindGroup>> create_neon_sign_group(gpu::Device& device,
                                                         const NeonSignPipelines& pipelines,
                                                         const NeonSignInputs& inputs);

}  // namespace tandra::render
