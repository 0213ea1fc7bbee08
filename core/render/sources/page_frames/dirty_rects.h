#pragma once
// A web page rendered through memory hands over a shared pixel buffer (4 bytes a pixel, rows of
// width x 4 bytes) and the rectangles that changed; only those are written into the source's
// picture. The buffer comes from another process, so every rectangle is checked against the
// frame, the buffer's length and the picture in arithmetic that can't wrap: a list with one
// rectangle that reaches outside is refused whole (the caller uploads the whole frame instead),
// and nothing is ever read or written past.

#include <cstdint>
#include <optional>
#include <span>

#include "gpu/device.h"
#include "render/card/upload_checks/upload_checks.h"

namespace tandra::render {

// Where a rectangle's bytes lie in the buffer: from `offset`, `length` bytes, rows `stride` apart.
struct RectBytes {
    uint64_t offset = 0;
    uint64_t length = 0;
    uint32_t stride = 0;
    friend bool operator==(const RectBytes&, const RectBytes&) = default;
};

// None for an empty rectangle, one past the frame's right or bottom edge, or one whose last row
// ends past the buffer; its bytes otherwise.
std::optional<RectBytes> dirty_rect_bytes(const DamageRect& rect, uint32_t frame_width,
                                          uint32_t frame_height, uint64_t buffer_length);

// Writes every rectangle at its place through the queue, red and blue swapped on the way when
// `swap_red_blue` (a BGRA frame into an RGBA picture). When any rectangle fails the checks or
// does not fit `texture`, none is written and the answer is false.
bool upload_dirty_rects(gpu::Device& device, WGPUTexture texture, std::span<const uint8_t> frame,
                        uint32_t frame_width, uint32_t frame_height,
                        std::span<const DamageRect> rects, bool swap_red_blue);

}  // namespace tandra::render
