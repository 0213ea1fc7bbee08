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
// sat32(((j + 0.5) * s + o) * k) - 32768, the subtraction wrapping.
int32_t fixed_point_position(int32_t j, double s, double o, double k);

}  // namespace tandra::chat_overlay
