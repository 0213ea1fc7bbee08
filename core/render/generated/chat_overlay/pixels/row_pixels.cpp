#include "render/generated/chat_overlay/pixels/row_pixels.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/pixels/numbers.h"

namespace tandra::chat_overlay {

void blend_over(uint8_t* p, Rgba8 color, float coverage) {
    float a = color[3] / 255.0f * coverage;
    if (!(a > 0.0f)) {
        return;
    }
    float d = p[3] / 255.0f;
    float o = (1.0f - a) * d + a;
    for (int i = 0; i < 3; ++i) {
        p[i] = to_byte((d * p[i] * (1.0f - a) + a * color[i]) / o);
    }
    p[3] = to_byte(o * 255.0f);
}

void blend_pixel(std::span<uint8_t> picture, uint32_t width, uint32_t height, int32_t x, int32_t y,
                 Rgba8 color, float opacity) {
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= width || static_cast<uint32_t>(y) >= height) {
        return;
    }
    blend_over(&picture[4 * (static_cast<size_t>(x) + static_cast<size_t>(width) * y)], color,
               opacity);
}

void fill_rounded_rect(std::span<uint8_t> picture, uint32_t width, uint32_t height, float x0,
                       float y0, float x1, float y1, float radius, Rgba8 color) {
    int64_t row0 = std::max<int64_t>(to_i32(std::floor(y0)), 0);
    int64_t row1 = std::min<int64_t>(to_i32(std::ceil(y1)), height);
    int64_t col0 = std::max<int64_t>(to_i32(std::floor(x0)), 0);
    int64_t col1 = std::min<int64_t>(to_i32(std::ceil(x1)), width);
    if (row0 >= row1 || col0 >= col1) {
        return;
    }
    float hw = (x1 - x0) / 2;
    float hh = (y1 - y0) / 2;
    float cx = (x0 + x1) / 2;
    float cy = (y0 + y1) / 2;
    float r = std::clamp(radius, 0.0f, std::max(std::min(hw, hh), 0.0f));
    for (int64_t row = row0; row < row1; ++row) {
        for (int64_t col = col0; col < col1; ++col) {
            float qx = std::abs(col + 0.5f - cx) - (hw - r);
            float qy = std::abs(row + 0.5f - cy) - (hh - r);
            float mx = std::max(qx, 0.0f);
            float my = std::max(qy, 0.0f);
            float distance = std::sqrt(mx * mx + my * my) + std::min(std::max(qx, qy), 0.0f);
            float coverage = std::clamp(r - distance + 0.5f, 0.0f, 1.0f);
            if (coverage > 0) {
                blend_over(&picture[4 * (static_cast<size_t>(col) + size_t{width} * row)], color,
                           coverage);
            }
        }
    }
}

}  // namespace tandra::chat_overlay
