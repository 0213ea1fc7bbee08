#pragma once
// Still pictures, colour layers and text reach the card through one maker that never stops a
// frame: without room the picture is made at half its size (down to an eighth), and when the
// card refuses it, or it doesn't fit even then, a transparent 1 x 1 picture stands in.

#include <cstdint>
#include <span>
#include <string>

#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/gpu_picture.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {

struct PictureTexture {
    uint32_t width = 0;  // the size asked for, whatever the texture's
    uint32_t height = 0;
    GpuPicture texture;
    gpu::Owned<WGPUBindGroup> bind_group;
    // Shown smaller for lack of memory, or left out: to be made again later.
    bool retry_later = false;
};

// The renderer's picture layout ("tex") and sampler, for the picture's bind group.
struct PictureBinding {
    WGPUBindGroupLayout layout = nullptr;
    WGPUSampler sampler = nullptr;
};

// `pixels`: straight sRGB RGBA rows of width x 4 bytes. Every outcome can be drawn.
PictureTexture make_picture_texture(gpu::Device& device, GpuHealth& health,
                                    const TextureLimits& limits, const PictureBinding& binding,
                                    std::span<const uint8_t> pixels, uint32_t width,
                                    uint32_t height, const std::string& label);

}  // namespace tandra::render
