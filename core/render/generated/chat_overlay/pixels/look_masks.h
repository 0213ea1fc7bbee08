#pragma once
// Shared pieces of card and look drawing: the anti-aliased coverage of a rounded rectangle, the
// separable blend modes a texture pattern is mixed with, the colour of a repeating gradient, and
// one row of a 3 x 3 colour matrix.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "render/generated/chat_overlay/pixels/card_canvas.h"

namespace tandra::chat_overlay {

// width x height floats from 0 to 1, row-major.
std::vector<float> rounded_rect_coverage(uint32_t width, uint32_t height, CardRect rect,
                                         float radius);

// "multiply", "overlay", "soft-light" (exact bytes); any other name is the normal mode. The
// result is mixed by the backdrop's alpha.
float blend_look_channel(std::string_view mode, const std::array<float, 3>& source,
                         const std::array<float, 3>& backdrop, float backdrop_alpha, int channel);

Premultiplied repeating_gradient_color(std::span<const Rgba8> stops, float period, float scale,
                                       float position, float offset);

float matrix_row_times_color(const std::array<std::array<float, 3>, 3>& matrix,
                             const std::array<float, 3>& color, int row);

}  // namespace tandra::chat_overlay
