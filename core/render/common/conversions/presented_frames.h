#pragma once
// The textures a window presents from: a small ring, made again when the window's size changes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::render {

inline constexpr std::string_view presented_frame_label = "presented frame";

// What a presented-frame texture was made with, kept beside it so the ring can tell whether it
// still fits the window.
struct TextureDescription {
    std::string_view label;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    WGPUFlags usage = 0;

    friend bool operator==(const TextureDescription&, const TextureDescription&) = default;
};

struct PresentedFrame {
    gpu::Owned<WGPUTexture> texture;
    TextureDescription description;
};

// `count` textures of max(width, 1) x max(height, 1), 8-bit RGBA (not sRGB: the picture's bytes
// are shown as they are), sampled and written by copies.
Result<std::vector<PresentedFrame>> presented_frame_textures(gpu::Device& device, uint32_t width,
                                                             uint32_t height, size_t count);

}  // namespace tandra::render
