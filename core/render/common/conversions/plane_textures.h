#pragma once
// The textures that hold the planes of a YUV picture on its way to the card, one per plane.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::render {

inline constexpr std::string_view yuv_plane_label = "yuv plane";

struct PlaneSpec {
    uint32_t format = 0;  // WGPUTextureFormat
    uint32_t width = 0;
    uint32_t height = 0;
};

struct PlaneTexture {
    gpu::Owned<WGPUTexture> texture;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    uint32_t bytes_per_texel = 0;
};

// 1 for one 8-bit channel, 2 for two, 4 for any other format.
uint32_t plane_bytes_per_texel(uint32_t format);

// One texture per plane description, in order, written by copies and bound for sampling. The
// first texture the library refuses fails the whole with its error.
Result<std::vector<PlaneTexture>> plane_textures(gpu::Device& device,
                                                 std::span<const PlaneSpec> planes);

}  // namespace tandra::render
