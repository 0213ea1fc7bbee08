#pragma once
// The filter program's passes drawn one after another, each reading the picture the one before
// drew, into pictures labelled "filters".

#include <cstdint>
#include <optional>
#include <span>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "render/card/shaders/filter_program.h"
#include "render/card/textures/gpu_picture.h"

namespace tandra::render {

// What the passes draw with, from the renderer's built-in pipelines.
struct FilterPassKit {
    WGPURenderPipeline pipeline = nullptr;  // "filters"
    WGPUBindGroupLayout tex = nullptr;
    WGPUBindGroupLayout params = nullptr;
    WGPUSampler sampler = nullptr;
    WGPUBindGroup placeholder = nullptr;  // groups 2 and 3 when a pass reads no other picture
};

struct SizedPicture {
    GpuPicture picture;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Records the passes into `encoder` at width x height (each pass's mode and own fields as
// given; how the input stores alpha and its texel size are filled in here: `alpha_mode` for the
// first pass, premultiplied after). None without passes.
Result<std::optional<SizedPicture>> run_filter_passes(
    gpu::Device& device, WGPUCommandEncoder encoder, const FilterPassKit& kit,
    const SizedPicture& input, uint32_t alpha_mode, std::span<const FilterParams> passes);

}  // namespace tandra::render
