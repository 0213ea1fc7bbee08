#include "render/generated/chat_overlay/services/effect_formulas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/saturating_to_int.h"

namespace tandra::chat_overlay {

namespace {
float gamma_term(double v) {
    return static_cast<float>(v < 0 ? 1 - v : 1 / (1 + v));
}
}  // namespace

float wheel_lift_factor(const ColourWheel& w, int i) {
    return static_cast<float>((1 - w[3]) * (1 - w[i]));
}

float wheel_gamma_exponent(const ColourWheel& w, int i) {
    return gamma_term(w[i]) * gamma_term(w[3]);
}

float wheel_gain_factor(const ColourWheel& w, int i) {
    return static_cast<float>(w[i] * w[3]);
}

float wheel_offset_term(const ColourWheel& w, int i) {
    return static_cast<float>(w[i] + w[3]);
}

float visualizer_band_level(std::span<const float> levels, size_t i) {
    return std::clamp((levels[i] + 60.0f) / 60.0f, 0.0f, 1.0f);
}

float ambient_channel_mean(std::span<const ColourTriple> samples, float n, int c) {
    float sum = -0.0f;
    for (const ColourTriple& s : samples) {
        sum += s[c];
    }
    return sum / n;
}

float aurora_color_mix(const ColourTriple& a, const ColourTriple& b, float t, int i) {
    return a[i] + (b[i] - a[i]) * t;
}

double transition_value_mix(const std::array<double, 4>& a, const std::array<double, 4>& b,
                            double t, int i) {
    return a[i] + (b[i] - a[i]) * t;
}

double unit_from_ten_thousandths(uint16_t v) {
    return v / 10000.0;
}

double capped_percentage(double x, double k) {
    return std::min(std::max(x, 0.0), 400.0) * k;
}

float clamped_ratio(float x, float k) {
    return std::clamp(x / k, 0.0f, 1.0f);
}

float approach(float a, float x, float k) {
    return a - (a - x) * k;
}

std::pair<float, float> point_to_unit_square(double x, double y, double s, double ox, double oy,
                                             uint32_t width, double height) {
    return {static_cast<float>((x * s - ox) / width), static_cast<float>((y * s - oy) / height)};
}

std::pair<float, float> point_to_clip_space(double x, double y, double k) {
    return {static_cast<float>(2 * x / k - 1), static_cast<float>(1 - 2 * y)};
}

float clamp_to_unit(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

double clamp_to_unit(double x) {
    return std::clamp(x, 0.0, 1.0);
}

std::pair<double, double> affine_point(const std::array<double, 2>& c0,
                                       const std::array<double, 2>& c1,
                                       const std::array<double, 2>& c2, double x, double y) {
    return {c0[0] * x + c1[0] * y + c2[0], c0[1] * x + c1[1] * y + c2[1]};
}

std::pair<double, double> scaled_point(double x, double y, double k0, uint32_t width,
                                       uint32_t height) {
    return {x / k0 * width, y * height};
}

std::pair<double, double> point_onto_parallelogram(const ParallelogramMap& m, double x, double y) {
    double u = (x / m.sx - m.x0) / (m.x1 - m.x0);
    double v = (y - m.y0) / (m.y1 - m.y0);
    double px = m.p0[0] + u * (m.p1[0] - m.p0[0]) + v * (m.p3[0] - m.p0[0]);
    double py = m.p0[1] + u * (m.p1[1] - m.p0[1]) + v * (m.p3[1] - m.p0[1]);
    return {(m.k * px - m.ox) / m.d, (m.k * py - m.oy) / m.d};
}

int32_t fixed_point_position(int32_t j, double s, double o, double k) {
    double p = ((j + 0.5) * s + o) * k;
    int32_t v = std::isinf(p) ? (p > 0 ? INT32_MAX : INT32_MIN) : saturating_to_int<int32_t>(p, 0);
    return static_cast<int32_t>(static_cast<uint32_t>(v) - 32768u);
}

}  // namespace tandra::chat_overlay
