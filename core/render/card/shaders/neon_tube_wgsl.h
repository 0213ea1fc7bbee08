#pragma once
// The neon tube helpers shared by the layer quad and filter programs (appended to both): tube
// colour across a filled stroke, band coverage, glass colour, the light around a tube, and the
// one or two tubes of a border.

#include <string_view>

namespace tandra::render {

std::string_view neon_tube_wgsl();

}  // namespace tandra::render
