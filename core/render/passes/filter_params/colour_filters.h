#pragma once
// The single pass of the colour filters: colour correction (a gamma, then one colour matrix),
// chroma key and colour grade, read at the render clock so running property fades animate them.

#include <array>
#include <cstdint>
#include <optional>

#include "model/records/sources/filter.h"
#include "render/card/shaders/filter_program.h"
#include "render/passes/border_key/border_key.h"

namespace tandra::render {

// Rows of four; a colour is a row vector multiplied from the left.
using ColorMatrix = std::array<std::array<float, 4>, 4>;

// X·Y: row i is the sum over k of X[i][k] times row k of Y.
ColorMatrix multiply_color_matrix(const ColorMatrix& x, const ColorMatrix& y);

// The gamma exponent of a setting from -1 to 1: 1 - x below 0, else 1 / (x + 1).
float gamma_mapping(float x);
// The contrast factor of a setting from -1 to 1: 1 / (1 - x) below 0, else x + 1.
float contrast_mapping(float x);

// Contrast, brightness, saturation, hue turn with opacity, then multiplied and added colours.
FilterParams color_correction_params(const Filter& filter, uint32_t width, uint32_t height,
                                     int8_t alpha_kind);

// The key colour: green unless "key" is an enum choice of another; "auto" takes the picture's
// automatic key and has none without one.
std::optional<std::array<float, 3>> chroma_key_color(const Filter& filter, const AutoKey* border);

// None when the filter has no key colour (the picture is drawn unchanged).
std::optional<FilterParams> chroma_key_params(const Filter& filter, uint32_t width, uint32_t height,
                                              int8_t alpha_kind, const AutoKey* border);

// The "lift", "gamma", "gain" and "offset" sets per channel, tints and the closing adjustment.
FilterParams color_grade_params(const Filter& filter, uint32_t width, uint32_t height,
                                int8_t alpha_kind);

}  // namespace tandra::render
