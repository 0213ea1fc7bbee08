#pragma once
// The one-line formulas the effect passes build their per-channel arrays with (colour wheels,
// the visualizer, ambient light, the aurora, transitions), and the renderer's small point and
// number mappings. All pure.

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace tandra::chat_overlay {

using ColourWheel = std::array<double, 4>;  // red, green, blue, master
using ColourTriple = std::array<float, 3>;

float wheel_lift_factor(const ColourWheel& w, int i);
float wheel_gamma_exponent(const ColourWheel& w, int i);
float wheel_gain_factor(const ColourWheel& w, int i);
float wheel_offset_term(const ColourWheel& w, int i);
// A level on a -60..0 scale onto 0..1.
float visualizer_band_level(std::span<const float> levels, size_t i);
// Started at -0.0 and added in order, then divided by n.
float ambient_channel_mean(std::span<const ColourTriple> samples, float n, int c);
float aurora_color_mix(const ColourTriple& a, const ColourTriple& b, float t, int i);
double transition_value_mix(const std::array<double, 4>& a, const std::array<double, 4>& b,
                            double t, int i);

double unit_from_ten_thousandths(uint16_t v);
double capped_percentage(double x, double k);
float clamped_ratio(float x, float k);
float approach(float a, float x, float k);
std::pair<float, float> point_to_unit_square(double x, double y, double s, double ox, double oy,
                                             uint32_t width, double height);
std::pair<float, float> point_to_clip_space(double x, double y, double k);
float clamp_to_unit(float x);
double clamp_to_unit(double x);
// c0 x + c1 y + c2, each column two components.
std::pair<double, double> affine_point(const std::array<double, 2>& c0,
                                       const std::array<double, 2>& c1,
                                       const std::array<double, 2>& c2, double x, double y);
std::pair<double, double> scaled_point(double x, double y, double k0, uint32_t width,
                                       uint32_t height);
// The point of the source rectangle (x0, y0)-(x1, y1) on the parallelogram of corners p0, p1 and
// p3, scaled by k, less the offset and divided by d.
struct ParallelogramMap {
    double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    std::array<double, 2> p0{}, p1{}, p3{};
    double sx = 1, k = 1, ox = 0, oy = 0, d = 1;
};
std::pair<double, double> point_onto_parallelogram(const ParallelogramMap& m, double x, double y);
// sat32(((j + 0.5) * s + o) * k) - 32768, the subtraction wrapping.
int32_t fixed_point_position(int32_t j, double s, double o, double k);

}  // namespace tandra::chat_overlay
