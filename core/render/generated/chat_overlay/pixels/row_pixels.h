#pragma once
// Painting into straight-alpha 8-bit pictures (rows from the top, no padding): one pixel blended
// "over" with a coverage, and an anti-aliased rounded rectangle.

#include <cstdint>
#include <span>

#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

// The source-over blend of one pixel at `coverage` (0..1); nothing when the effective alpha is 0.
void blend_over(uint8_t* pixel, Rgba8 color, float coverage);

// Nothing outside the picture.
void blend_pixel(std::span<uint8_t> picture, uint32_t width, uint32_t height, int32_t x, int32_t y,
                 Rgba8 color, float opacity);

void fill_rounded_rect(std::span<uint8_t> picture, uint32_t width, uint32_t height, float x0,
                       float y0, float x1, float y1, float radius, Rgba8 color);

}  // namespace tandra::chat_overlay
