#pragma once
// The pipelines that draw from a vertex buffer: the layer quads (64 bytes a vertex, seven
// attributes) and the input overlay (16 bytes a vertex: position and texture coordinate), each
// with one colour target and the given blending.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "gpu/binding_abi.h"

namespace tandra::render {

Result<gpu::Owned<WGPURenderPipeline>> create_quad_pipeline(gpu::Device& device,
                                                            WGPUShaderModule module,
                                                            WGPUPipelineLayout layout,
                                                            uint32_t format,
                                                            std::optional<WGPUBlendState> blend);

// One vertex of the input overlay's vertex buffer.
struct OverlayVertex {
    std::array<float, 2> pos{};  // clip space
    std::array<float, 2> uv{};
};
static_assert(sizeof(OverlayVertex) == 16);

Result<gpu::Owned<WGPURenderPipeline>> create_overlay_pipeline(
    gpu::Device& device, WGPUShaderModule module, WGPUPipelineLayout layout, uint32_t format,
    std::optional<WGPUBlendState> blend);

// Draws `vertex_count` vertices of `vertices` (three a triangle) with the groups bound from
// group 0, over `target` cleared to `clear`.
Result<void> draw_vertices(gpu::Device& device, WGPURenderPipeline pipeline,
                           std::span<const WGPUBindGroup> groups, WGPUBuffer vertices,
                           uint32_t vertex_count, WGPUTexture target, WGPUColor clear);

}  // namespace tandra::render
