#pragma once
// A picture in memory copied into an FFmpeg frame row by row, honouring the frame's line sizes.
// Every size is worked out in 64-bit arithmetic and checked against the bytes given and the
// frame's own size, so a short buffer or a mismatched frame is an error, never a read or write
// past an end.

#include <cstdint>
#include <span>

#include "base/error.h"

struct AVFrame;

namespace tandra::output {

// Tightly packed NV12: `height` rows of `width` luma bytes, then (height + 1) / 2 rows of `width`
// bytes of interleaved chroma.
Result<void> copy_nv12_into_frame(AVFrame& frame, std::span<const uint8_t> bytes, uint32_t width,
                                  uint32_t height);

// Tightly packed RGBA, 4 bytes a pixel.
Result<void> copy_rgba_into_frame(AVFrame& frame, std::span<const uint8_t> bytes, uint32_t width,
                                  uint32_t height);

// Bytes of a tightly packed picture of that size; 64-bit, so no size wraps.
uint64_t nv12_bytes(uint32_t width, uint32_t height);
uint64_t rgba_bytes(uint32_t width, uint32_t height);

}  // namespace tandra::output
