#pragma once
// The pipelines of the layer quad program: the quad vertex buffer (64 bytes a vertex, seven
// attributes) and one colour target with the blend state of a layer blend mode.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/shaders/binding_abi.h"

namespace tandra::render {

Result<gpu::Owned<WGPURenderPipeline>> create_quad_pipeline(gpu::Device& device,
                                                            WGPUShaderModule module,
                                                            WGPUPipelineLayout layout,
                                                            uint32_t format,
                                                            std::optional<WGPUBlendState> blend);

// Draws `vertex_count` vertices of `vertices` (three a triangle) with the groups bound from
// group 0, over `target` cleared to `clear`.
Result<void> draw_quads(gpu::Device& device, WGPURenderPipeline pipeline,
                        std::span<const WGPUBindGroup> groups, WGPUBuffer vertices,
                        uint32_t vertex_count, WGPUTexture target, WGPUColor clear);

}  // namespace tandra::render
