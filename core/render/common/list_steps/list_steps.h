#pragma once
// List steps whose rules are the compositor's own: the uniform bytes of a transition shader for
// each progress value, a clip wall folder's file paths, the corners of layer quads through an
// affine transform, the source positions the present pass samples at, and falloff weights.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::render {

using UniformSlot = std::array<float, 4>;

// Slots (width, height, 1/width, 1/height), (0, progress, 0, pack), (0, 0, 1, 1), then one per
// shader parameter (one of zeros without any), each four little-endian floats.
std::vector<uint8_t> transition_uniform_bytes(float width, float height, float progress, float pack,
                                              std::span<const UniformSlot> params);
std::vector<std::vector<uint8_t>> transition_progress_uniforms(std::span<const float> progress,
                                                               float width, float height,
                                                               float pack,
                                                               std::span<const UniformSlot> params);

// The folder joined with each name.
std::vector<std::string> clip_file_paths(std::string_view folder,
                                         std::span<const std::string> names);

using Corner = std::array<double, 2>;
// x' = a x + b y + c, y' = d x + e y + f, the transform given as (a, d), (b, e), (c, f).
struct ColumnTransform {
    std::array<double, 2> first{1, 0};
    std::array<double, 2> second{0, 1};
    std::array<double, 2> third{0, 0};
};
std::vector<std::array<Corner, 4>> quad_corners_transformed(
    std::span<const std::array<Corner, 4>> quads, const ColumnTransform& transform);

// trunc(((i + offset + 0.5) x scale + bias) x factor) saturated, less 32768, for i in
// [first, last).
std::vector<int32_t> present_sample_positions(int32_t first, int32_t last, double offset,
                                              double scale, double bias, double factor);

// One weight per value, falling off exponentially past `centre`: exp(-(x - centre) /
// max(width, 1e-6)), not normalised.
std::vector<double> falloff_weights(std::span<const double> values, double centre, double width);

}  // namespace tandra::render
