#pragma once
// Small pure routines the transitions, filters, visualizer, ambient, aurora and chat-look code
// use while turning settings into drawing data: stable derived ids, a layer quad split into a
// grid of cells, and per-value colour and coordinate conversions.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

// The id's bytes as a big-endian 128-bit number XOR the salt: the same salt again gives the id.
Uuid derive_id(const Uuid& id, uint64_t salt_low, uint64_t salt_high);

struct QuadGridTemplate {
    bool margin_on = false;
    std::array<double, 2> margin{};
    // A point (u, v) of the unit square lies at origin + u x x_axis + v x y_axis.
    std::array<double, 2> x_axis{1, 0};
    std::array<double, 2> y_axis{0, 1};
    std::array<double, 2> origin{};
    std::array<float, 4> texture{0, 0, 1, 1};  // left, top, right, bottom
    std::array<double, 2> range_low{0, 0};
    std::array<double, 2> range_high{1, 1};
    uint32_t cells_per_side = 1;  // 0 counts as 1
    std::function<uint32_t(double u, double v)> corner_value;
};

struct GridCorner {
    std::array<double, 2> position{};
    uint32_t value = 0;
    float weight = 1.0f;
    friend bool operator==(const GridCorner&, const GridCorner&) = default;
};

struct GridCell {
    // (u low, v low), (u high, v low), (u high, v high), (u low, v high).
    std::array<GridCorner, 4> corners{};
    std::array<float, 4> texture{};
    std::array<double, 4> span{};  // u low, v low, u high, v high
};

// Row by row along v, each row along u; none when the covered range is empty on an axis.
std::vector<GridCell> subdivide_quad(const QuadGridTemplate& quad);

float srgb_decode(float x);
// The sRGB encoding of x / alpha, never below 0.
float unpremultiply_encode(float x, float alpha);
// round(clamp(x, 0, 1) x 255), halves away from zero.
uint8_t to_byte(float x);
// clamp((dB + 60) / 60, 0, 1) of the i-th level; 0 past the list.
float meter_level(std::span<const float> levels_db, size_t i);
// The channel's sum over the triples divided by `count` (an empty sum is -0).
float channel_mean(std::span<const std::array<float, 3>> colours, size_t count, size_t channel);

// A colour-grade setting: red, green, blue and master; 0 for a channel past blue.
using GradeSetting = std::array<float, 4>;
float grade_lift(const GradeSetting& setting, size_t channel);
float grade_gamma(const GradeSetting& setting, size_t channel);
float grade_gain(const GradeSetting& setting, size_t channel);
float grade_offset(const GradeSetting& setting, size_t channel);

float colour_matrix_row(const std::array<std::array<float, 3>, 3>& m, const std::array<float, 3>& v,
                        size_t row);

// (2 x / width - 1, 1 - 2 y): x in pixels, y from 0 to 1.
std::array<float, 2> to_clip_space(double x, double y, double width);
std::array<double, 2> affine_point(std::array<double, 2> p, std::array<double, 2> x_axis,
                                   std::array<double, 2> y_axis, std::array<double, 2> translation);

struct QuadPlacement {
    double s = 1;
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    std::array<double, 2> p0{}, p1{}, p3{};
    double k = 1;
    std::array<double, 2> offset{};
    double d = 1;
};
std::array<double, 2> map_into_quad(std::array<double, 2> point, const QuadPlacement& quad);

// Truncated toward zero within the signed 32-bit range; not a number is 0.
int32_t saturate_to_i32(double value);

// ((x + 0.5) x a + b) x c saturated to 32 bits (not a number is 0), less 32768 with wrap-around.
int32_t pixel_centre_map(int32_t x, double a, double b, double c);

}  // namespace tandra::render
