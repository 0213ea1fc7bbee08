#pragma once
// Rendering a preview's frames on the card: every frame recorded into one command encoder, all
// targets copied into one read-back buffer in the same encoder, one submission and one mapping,
// and the frames handed back as straight-alpha 8-bit RGBA.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

}  // namespace tandra::render::previews
