#include "render/common/pass_values/pass_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/common/colours/srgb.h"

namespace tandra::render {

Uuid derive_id(const Uuid& id, uint64_t salt_low, uint64_t salt_high) {
    Uuid out = id;
    // Byte 0 is the number's most significant: the high half's top byte.
    for (int i = 0; i < 8; ++i) {
        out.bytes[i] ^= static_cast<uint8_t>(salt_high >> (56 - 8 * i));
        out.bytes[8 + i] ^= static_cast<uint8_t>(salt_low >> (56 - 8 * i));
    }
    return out;
}

std::vector<GridCell> subdivide_quad(const QuadGridTemplate& quad) {
    const std::array<double, 2> m = quad.margin_on ? quad.margin : std::array<double, 2>{0, 0};
    std::array<double, 2> low{}, high{};
    for (int a = 0; a < 2; ++a) {
        // fmax and fmin let a range value that is not a number give way to the other side.
        low[a] = std::fmax(quad.range_low[a], -m[a]);
        high[a] = std::fmin(quad.range_high[a], 1 + m[a]);
        if (!(high[a] > low[a])) {
            return {};
        }
    }
    const uint32_t n = std::max(quad.cells_per_side, 1u);
    auto position = [&](double u, double v) {
        return std::array<double, 2>{quad.origin[0] + u * quad.x_axis[0] + v * quad.y_axis[0],
                                     quad.origin[1] + u * quad.x_axis[1] + v * quad.y_axis[1]};
    };
    auto corner = [&](double u, double v) {
        return GridCorner{position(u, v), quad.corner_value ? quad.corner_value(u, v) : 0u, 1.0f};
    };
    const auto [left, top, right, bottom] = quad.texture;
    std::vector<GridCell> cells;
    cells.reserve(size_t{n} * n);
    for (uint32_t r = 0; r < n; ++r) {
        const double v0 = low[1] + r * (high[1] - low[1]) / n;
        const double v1 = low[1] + (r + 1) * (high[1] - low[1]) / n;
        for (uint32_t c = 0; c < n; ++c) {
            const double u0 = low[0] + c * (high[0] - low[0]) / n;
            const double u1 = low[0] + (c + 1) * (high[0] - low[0]) / n;
            GridCell cell;
            cell.corners = {corner(u0, v0), corner(u1, v0), corner(u1, v1), corner(u0, v1)};
            cell.texture = {static_cast<float>(left + u0 * (right - left)),
                            static_cast<float>(top + v0 * (bottom - top)),
                            static_cast<float>(left + u1 * (right - left)),
                            static_cast<float>(top + v1 * (bottom - top))};
            cell.span = {u0, v0, u1, v1};
            cells.push_back(cell);
        }
    }
    return cells;
}

float srgb_decode(float x) {
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

float unpremultiply_encode(float x, float alpha) {
    return srgb_encode(std::max(x / alpha, 0.0f));
}

uint8_t to_byte(float x) {
    // std::round takes halves away from zero; a NaN is clamped by nothing and counts as 0.
    const float clamped = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    return static_cast<uint8_t>(std::clamp(std::round(clamped * 255.0f), 0.0f, 255.0f));
}

float meter_level(std::span<const float> levels_db, size_t i) {
    if (i >= levels_db.size()) {
        return 0.0f;
    }
    return std::clamp((levels_db[i] + 60.0f) / 60.0f, 0.0f, 1.0f);
}

float channel_mean(std::span<const std::array<float, 3>> colours, size_t count, size_t channel) {
    if (channel > 2) {
        return 0.0f;
    }
    float sum = -0.0f;
    for (const auto& colour : colours) {
        sum += colour[channel];
    }
    return sum / static_cast<float>(count);
}

float grade_lift(const GradeSetting& s, size_t channel) {
    return channel > 2 ? 0.0f : (1 - s[channel]) * (1 - s[3]);
}

float grade_gamma(const GradeSetting& s, size_t channel) {
    if (channel > 2) {
        return 0.0f;
    }
    auto g = [](float x) { return x < 0 ? 1 - x : 1 / (1 + x); };
    return g(s[channel]) * g(s[3]);
}

float grade_gain(const GradeSetting& s, size_t channel) {
    return channel > 2 ? 0.0f : s[channel] * s[3];
}

float grade_offset(const GradeSetting& s, size_t channel) {
    return channel > 2 ? 0.0f : s[channel] + s[3];
}

float colour_matrix_row(const std::array<std::array<float, 3>, 3>& m, const std::array<float, 3>& v,
                        size_t row) {
    if (row > 2) {
        return 0.0f;
    }
    return m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
}

std::array<float, 2> to_clip_space(double x, double y, double width) {
    return {static_cast<float>(2 * x / width - 1), static_cast<float>(1 - 2 * y)};
}

std::array<double, 2> affine_point(std::array<double, 2> p, std::array<double, 2> x_axis,
                                   std::array<double, 2> y_axis,
                                   std::array<double, 2> translation) {
    return {p[0] * x_axis[0] + p[1] * y_axis[0] + translation[0],
            p[0] * x_axis[1] + p[1] * y_axis[1] + translation[1]};
}

std::array<double, 2> map_into_quad(std::array<double, 2> point, const QuadPlacement& q) {
    const double u = (point[0] / q.s - q.x0) / (q.x1 - q.x0);
    const double v = (point[1] - q.y0) / (q.y1 - q.y0);
    std::array<double, 2> out{};
    for (int a = 0; a < 2; ++a) {
        const double p = q.p0[a] + u * (q.p1[a] - q.p0[a]) + v * (q.p3[a] - q.p0[a]);
        out[a] = (p * q.k - q.offset[a]) / q.d;
    }
    return out;
}

int32_t saturate_to_i32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return value >= 2147483647.0    ? std::numeric_limits<int32_t>::max()
           : value <= -2147483648.0 ? std::numeric_limits<int32_t>::min()
                                    : static_cast<int32_t>(value);
}

int32_t pixel_centre_map(int32_t x, double a, double b, double c) {
    const int32_t saturated = saturate_to_i32(((x + 0.5) * a + b) * c);
    return static_cast<int32_t>(static_cast<uint32_t>(saturated) - 32768u);
}

}  // namespace tandra::render
