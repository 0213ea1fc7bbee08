#pragma once
// Rendering a preview's frames on the card: every frame recorded into one command encoder, all
// targets copied into one read-back buffer in the same encoder, one submission and one mapping,
// and the frames handed back as straight-alpha 8-bit RGBA.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/binding_abi.h"

namespace tandra::render::previews {

// Records frame `index` into `target` (an RGBA8 unorm sRGB view of the preview size).
using EncodePreviewFrame =
    std::function<Result<void>(WGPUCommandEncoder encoder, WGPUTextureView target, size_t index)>;

// `count` frames of width x height, each width x height x 4 bytes, rows top to bottom.
Result<std::vector<std::vector<uint8_t>>> render_preview_frames(
    gpu::Device& device, std::string_view label, uint32_t width, uint32_t height, size_t count,
    const EncodePreviewFrame& encode);

// Records one full-screen pass (three vertices, groups bound from 0) into `encoder`; the target
// is cleared to transparent black first, or kept to draw over.
Result<void> encode_full_screen_pass(gpu::Device& device, WGPUCommandEncoder encoder,
                                     WGPURenderPipeline pipeline,
                                     std::span<const WGPUBindGroup> groups,
                                     WGPUTextureView target, bool clear = true);

}  // namespace tandra::render::previews
