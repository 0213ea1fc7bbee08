#pragma once
// Small values of an OBS collection written as the studio writes them.

#include <array>
#include <string>

namespace tandra {

// "#rrggbbaa" in lower case; each channel held to 0..1 and rounded to 0..255.
std::string color_to_hex(const std::array<float, 4>& rgba);

// Two decimals at most, without trailing zeros or point: 30, 29.97, 23.98.
std::string fps_text(double fps);

}  // namespace tandra
