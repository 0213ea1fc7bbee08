#pragma once
// A web page rendered through memory hands over a shared pixel buffer (4 bytes a pixel, rows of
// width x 4 bytes) and the rectangles that changed; only those are written into the source's
// picture. The buffer comes from another process, so every rectangle is checked against the
// frame, the buffer's length and the picture in 64-bit arithmetic that can't wrap: one that
// reaches outside is skipped, never read or written past.

#include <cstdint>
#include <optional>
#include <span>

#include "gpu/device.h"

namespace tandra::render {

struct PageRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Where a rectangle's bytes lie in the buffer: from `offset`, `length` bytes, rows `stride` apart.
struct RectBytes {
    uint64_t offset = 0;
    uint64_t length = 0;
    uint32_t stride = 0;
    friend bool operator==(const RectBytes&, const RectBytes&) = default;
};

// None for an empty rectangle, one past the frame's right or bottom edge, or one whose last row
// ends past the buffer; its bytes otherwise.
std::optional<RectBytes> dirty_rect_bytes(const PageRect& rect, uint32_t frame_width,
                                          uint32_t frame_height, uint64_t buffer_length);

// Writes each rectangle that passes (and fits `texture`) at its place through the queue; the
// others are skipped and the rest still written. The number written.
size_t upload_dirty_rects(gpu::Device& device, WGPUTexture texture, std::span<const uint8_t> frame,
                          uint32_t frame_width, uint32_t frame_height,
                          std::span<const PageRect> rects);

}  // namespace tandra::render
