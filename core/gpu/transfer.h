#pragma once
// Textures and buffers in and out of the card: writes that refuse data shorter than they claim,
// and read-back of a texture with the copy's row padding taken out.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::gpu {

// Rows copied between a texture and a buffer start at multiples of this many bytes.
inline constexpr uint32_t copy_row_alignment = 256;

// Bytes per pixel of the formats the core uses; 0 for any other.
uint32_t bytes_per_pixel(uint32_t format);

// A picture read back from the card: rows of width * bytes_per_pixel bytes, no padding.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes_per_pixel = 0;
    std::vector<uint8_t> bytes;

    const uint8_t* pixel(uint32_t x, uint32_t y) const {
        return bytes.data() + (static_cast<size_t>(y) * width + x) * bytes_per_pixel;
    }
};

Result<Owned<WGPUTexture>> create_texture(Device& device, std::string_view label, uint32_t width,
                                          uint32_t height, uint32_t format, WGPUFlags usage);
Result<Owned<WGPUBuffer>> create_buffer(Device& device, std::string_view label, uint64_t size,
                                        WGPUFlags usage);

// Writes the whole of a texture from rows `bytes_per_row` apart. Refused before anything reaches
// the card when a row is shorter than the texture's width or `data` holds fewer than
// height x bytes_per_row bytes.
Result<void> write_texture(Device& device, WGPUTexture texture, std::span<const uint8_t> data,
                           uint32_t bytes_per_row);

// Writes `data` at `offset`; refused when it would pass the buffer's end.
Result<void> write_buffer(Device& device, WGPUBuffer buffer, uint64_t offset,
                          std::span<const uint8_t> data);

// Copies a whole texture back: waits for the queue and the mapping.
Result<Picture> read_texture(Device& device, WGPUTexture texture);

}  // namespace tandra::gpu
