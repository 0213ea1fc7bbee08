#pragma once
// Colour ramps (evenly spaced stops, four 32-bit floats each: red, green, blue, alpha) turned into
// the colours the passes upload: a ramp read at a position, one ramp morphed into another during
// a transition, colour lists encoded from linear light to sRGB, percentages as fractions, and the
// pieces of a CSS-style colour text. The 4096-entry fill table and a look's moving stripes are
// render/common/colours' `fill_table` and `scrolling_gradient_row`.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra::render {

using RampColour = std::array<float, 4>;

// Transparent black for no stops, the one stop everywhere, else the two stops around
// (k - 1) x t mixed.
RampColour ramp_sample(std::span<const RampColour> ramp, float t);

// max(length of a, length of b) colours; colour i is a(t) + amount x (b(t) - a(t)) at
// t = i / (k - 1), at most 1.
std::vector<RampColour> gradient_morph(std::span<const RampColour> a, std::span<const RampColour> b,
                                       float amount);

// Red, green and blue encoded (never below 0), alpha copied.
std::vector<RampColour> srgb_encode_colours(std::span<const RampColour> colours);

// clamp(value / 100, 0, 1) for numbers; anything else counts as 50.
std::vector<float> percent_fractions(std::span<const json::Value> values);

// The pieces between " ", "," and "/", empty ones skipped: "10, 20 ,30 / 50%" gives 10, 20, 30
// and 50%.
std::vector<std::string_view> colour_function_args(std::string_view text);

}  // namespace tandra::render
