#pragma once
// Samplers, bind-group layouts, bind groups and pipeline layouts of the built-in programs, each
// made inside an error scope so that a refused one fails with its label instead of drawing black.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "gpu/binding_abi.h"

namespace tandra::render {

// Clamp to edge, linear within a level, nearest between levels; the renderer's is "linear".
Result<gpu::Owned<WGPUSampler>> create_linear_sampler(gpu::Device& device,
                                                      std::string_view label = "linear");

// The three group layouts the built-in programs share, each visible to the fragment stage:
// "tex" (a filterable 2-D float texture and a filtering sampler), "filter params" (one uniform
// buffer) and "looks" (one read-only storage buffer).
Result<gpu::Owned<WGPUBindGroupLayout>> create_texture_group_layout(gpu::Device& device);
Result<gpu::Owned<WGPUBindGroupLayout>> create_uniform_group_layout(gpu::Device& device);
Result<gpu::Owned<WGPUBindGroupLayout>> create_storage_group_layout(gpu::Device& device);

Result<gpu::Owned<WGPUPipelineLayout>> create_pipeline_layout(
    gpu::Device& device, std::string_view label, std::span<const WGPUBindGroupLayout> groups);

// A group against a "tex" layout, and one against "filter params" or "looks" (the whole buffer).
Result<gpu::Owned<WGPUBindGroup>> create_texture_group(gpu::Device& device,
                                                       WGPUBindGroupLayout layout,
                                                       WGPUTextureView view, WGPUSampler sampler);
Result<gpu::Owned<WGPUBindGroup>> create_buffer_group(gpu::Device& device,
                                                      WGPUBindGroupLayout layout,
                                                      WGPUBuffer buffer);

}  // namespace tandra::render
