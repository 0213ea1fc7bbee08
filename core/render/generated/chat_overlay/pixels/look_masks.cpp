#include "render/generated/chat_overlay/pixels/look_masks.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/pixels/numbers.h"

namespace tandra::chat_overlay {

std::vector<float> rounded_rect_coverage(uint32_t width, uint32_t height, CardRect rect,
                                         float radius) {
    std::vector<float> mask(size_t{width} * height, 0.0f);
    if (mask.empty() || !(rect.x0 < rect.x1) || !(rect.y0 < rect.y1)) {
        return mask;
    }
    int64_t row0 = std::max<int64_t>(to_i32(std::floor(rect.y0)), 0);
    int64_t row1 = std::min<int64_t>(to_i32(std::ceil(rect.y1)), height);
    int64_t col0 = std::max<int64_t>(to_i32(std::floor(rect.x0)), 0);
    int64_t col1 = std::min<int64_t>(to_i32(std::ceil(rect.x1)), width);
    if (row0 >= row1 || col0 >= col1) {
        return mask;
    }
    float hw = (rect.x1 - rect.x0) / 2;
    float hh = (rect.y1 - rect.y0) / 2;
    float cx = (rect.x0 + rect.x1) / 2;
    float cy = (rect.y0 + rect.y1) / 2;
    float r = std::isnan(radius) ? hw : std::min(radius, hw);
    r = std::max(std::min(r, hh), 0.0f);
    for (int64_t y = row0; y < row1; ++y) {
        for (int64_t x = col0; x < col1; ++x) {
            float qx = std::abs(x + 0.5f - cx) + (r - hw);
            float qy = std::abs(y + 0.5f - cy) + (r - hh);
            float mx = std::max(qx, 0.0f);
            float my = std::max(qy, 0.0f);
            float d = std::min(std::max(qx, qy), 0.0f) + std::sqrt(mx * mx + my * my) - r;
            mask[static_cast<size_t>(y) * width + x] = std::clamp(0.5f - d, 0.0f, 1.0f);
        }
    }
    return mask;
}

float blend_look_channel(std::string_view mode, const std::array<float, 3>& source,
                         const std::array<float, 3>& backdrop, float backdrop_alpha, int channel) {
    float s = source[channel];
    float b = backdrop[channel];
    float mixed = s;
    if (mode == "multiply") {
        mixed = b * s;
    } else if (mode == "overlay") {
        mixed = b <= 0.5f ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s);
    } else if (mode == "soft-light") {
        if (s <= 0.5f) {
            mixed = b - (1 - 2 * s) * b * (1 - b);
        } else {
            float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
            mixed = b + (2 * s - 1) * (d - b);
        }
    }
    return backdrop_alpha * mixed + (1 - backdrop_alpha) * s;
}

Premultiplied repeating_gradient_color(std::span<const Rgba8> stops, float period, float scale,
                                       float position, float offset) {
    float length = scale * period;
    float u = std::fmod(position - scale * offset, length);
    if (u < 0) {
        u += std::abs(length);
    }
    return sample_gradient(stops, u / length);
}

float matrix_row_times_color(const std::array<std::array<float, 3>, 3>& m,
                             const std::array<float, 3>& c, int row) {
    return (m[row][0] * c[0] + m[row][1] * c[1]) + m[row][2] * c[2];
}

}  // namespace tandra::chat_overlay
