#pragma once
// Bytes turned into a GPU buffer written through the queue: uniform blocks and the like.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::render {

// The buffer's size: the count rounded up to a multiple of 4; none with no bytes or past the
// device's largest buffer.
std::optional<uint64_t> gpu_buffer_size(uint64_t byte_count, uint64_t largest_buffer);

// A buffer of that size (usage plus copy destination) holding the bytes, zero-padded; none when
// there is no size.
std::optional<gpu::Owned<WGPUBuffer>> gpu_buffer_write(gpu::Device& device, std::string_view label,
                                                       std::span<const uint8_t> bytes,
                                                       WGPUFlags usage);

// The same, or else a buffer of the rounded size (4 with no bytes) with nothing written into
// it: a refused block is bound as zeros rather than failing its pass.
gpu::Owned<WGPUBuffer> gpu_buffer_or_empty(gpu::Device& device, std::string_view label,
                                           std::span<const uint8_t> bytes, WGPUFlags usage);

}  // namespace tandra::render
