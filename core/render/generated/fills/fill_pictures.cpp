#include "render/generated/fills/fill_pictures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "render/common/colours/gradient_tables.h"
#include "render/common/picture_kernels/distance_transform.h"

namespace tandra::render {

namespace {

constexpr float degrees_to_radians = 0.017453292f;
constexpr double far_away = 1e12;

uint8_t byte_of(double v) {
    return static_cast<uint8_t>(std::clamp(std::round(v), 0.0, 255.0));
}

uint8_t channel(PackedColour colour, int index) {
    return static_cast<uint8_t>((colour >> (8 * index)) & 0xFF);
}

// Puts a colour of coverage `a` (0 ... 1, already including the colour's own alpha) behind
// the pixel.
void blend_behind(uint8_t* p, PackedColour colour, double a) {
    const double g = p[3] / 255.0;
    const double alpha = a * (1 - g) + g;
    if (alpha <= 0) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        p[i] = byte_of((a * channel(colour, i) * (1 - g) + p[i] * g) / alpha);
    }
    p[3] = byte_of(alpha * 255.0);
}

// Where a pixel at (u, v) (heights of the picture, origin at the centre) lies along the fill.
struct FillPosition {
    FillKind kind;
    float cos_angle;
    float sin_angle;
    float angle;
    float reach;

    float at(float u, float v) const {
        switch (kind) {
            case FillKind::linear:
                return std::clamp((u * cos_angle + v * sin_angle) / reach * 0.5f + 0.5f, 0.0f,
                                  1.0f);
            case FillKind::radial:
                return std::min(std::sqrt(u * u + v * v) / reach, 1.0f);
            case FillKind::conic: {
                constexpr float turn = 6.2831853071795864769f;
                float phi = std::fmod(std::atan2(v, u) - angle, turn);
                if (phi < 0) {
                    phi += turn;
                }
                return phi / turn;
            }
        }
        return 0;
    }
};

}  // namespace

uint64_t pack_outline_params(float width, PackedColour colour) {
    return uint64_t{std::bit_cast<uint32_t>(width)} | (uint64_t{colour} << 32);
}

float outline_width(uint64_t params) {
    return std::bit_cast<float>(static_cast<uint32_t>(params & 0xFFFFFFFFu));
}

PackedColour outline_colour(uint64_t params) {
    return static_cast<PackedColour>(params >> 32);
}

std::vector<uint8_t> render_fill(const Fill& fill, uint32_t width, uint32_t height,
                                 std::optional<std::span<const uint8_t>> mask) {
    if (width == 0 || height == 0) {
        return {};
    }
    std::vector<uint8_t> out(size_t{width} * height * 4, 0);
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1u));
    const float angle = static_cast<float>(fill.angle) * degrees_to_radians;
    FillPosition position{fill.kind, std::cos(angle), std::sin(angle), angle, 1};
    if (fill.kind == FillKind::linear) {
        position.reach = std::max(
            0.5f * aspect * std::fabs(position.cos_angle) + 0.5f * std::fabs(position.sin_angle),
            1e-6f);
    } else if (fill.kind == FillKind::radial) {
        position.reach = std::sqrt(aspect * aspect * 0.25f + 0.25f);
    }
    const std::vector<uint32_t> table =
        fill_table([&fill](float t) { return fill_color_at(fill, t); });
    for (uint32_t y = 0; y < height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 0.5f;
        for (uint32_t x = 0; x < width; ++x) {
            const size_t pixel = (size_t{y} * width + x) * 4;
            const uint32_t d = mask ? (*mask)[pixel + 3] : 255u;
            if (d == 0) {
                continue;
            }
            const float u =
                ((static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f) * aspect;
            const PackedColour colour = table[fill_table_index(position.at(u, v))];
            out[pixel] = channel(colour, 0);
            out[pixel + 1] = channel(colour, 1);
            out[pixel + 2] = channel(colour, 2);
            out[pixel + 3] = static_cast<uint8_t>(channel(colour, 3) * d / 255);
        }
    }
    return out;
}

void outline_behind(std::span<uint8_t> pixels, std::span<const uint8_t> mask, uint32_t width,
                    uint32_t height, uint64_t params) {
    if (width == 0 || height == 0) {
        return;
    }
    const size_t count = size_t{width} * height;
    std::vector<double> field(count);
    for (size_t i = 0; i < count; ++i) {
        field[i] = mask[i] >= 128 ? 0.0 : far_away;
    }
    const size_t longest = std::max(width, height);
    std::vector<double> line(longest);
    std::vector<double> result(longest);
    std::vector<size_t> v(longest);
    std::vector<double> z(longest + 1);
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t y = 0; y < height; ++y) {
            line[y] = field[size_t{y} * width + x];
        }
        distance_transform_1d(std::span(line).first(height), std::span(result).first(height), v, z);
        for (uint32_t y = 0; y < height; ++y) {
            field[size_t{y} * width + x] = result[y];
        }
    }
    for (uint32_t y = 0; y < height; ++y) {
        std::span<double> row(field.data() + size_t{y} * width, width);
        std::copy(row.begin(), row.end(), line.begin());
        distance_transform_1d(std::span(line).first(width), row, v, z);
    }
    const double stroke = outline_width(params);
    const PackedColour colour = outline_colour(params);
    for (size_t i = 0; i < count; ++i) {
        const double coverage = std::clamp(stroke + 0.75 - std::sqrt(field[i]), 0.0, 1.0);
        const double a = channel(colour, 3) / 255.0 * coverage;
        if (a > 0) {
            blend_behind(pixels.data() + i * 4, colour, a);
        }
    }
}

void underlay_color(std::span<uint8_t> pixels, PackedColour colour) {
    const double a = channel(colour, 3) / 255.0;
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        blend_behind(pixels.data() + i, colour, a);
    }
}

}  // namespace tandra::render
