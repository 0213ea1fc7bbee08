#pragma once
// Borders and filters glow in the ambient colour of another source or scene: an 8 × 8 grid of
// its average colours, sampled at most every 200 ms. These are the parts of sampling that need
// no card: whether an id is due, the filter pass's block for the grid reduction, the grid of a
// colour layer (filled from its colour directly) and the size of a scene's thumbnail.

#include <array>
#include <cstdint>
#include <optional>

#include "render/card/shaders/filter_program.h"

namespace tandra::render {

inline constexpr int ambient_grid_side = 8;
inline constexpr uint64_t ambient_grid_bytes = 2048;  // 8 rows of 256 bytes

// Due when no mapping of its grid is pending, it is not queued this tick, and it was never
// sampled, or more than 199 ms have passed, or the clock went back.
bool ambient_due(std::optional<int64_t> last_sample_ms, int64_t now_ms, bool mapping_pending,
                 bool queued);

// The filter pass's block that reduces a picture of width × height to the grid: `colour_mode`
// 0 or 1 as the picture's store says (1 for scene thumbnails).
FilterParams ambient_grid_params(uint32_t width, uint32_t height, float colour_mode);

using AmbientColour = std::array<float, 4>;
using AmbientGrid = std::array<AmbientColour, ambient_grid_side * ambient_grid_side>;

// A colour source's grid: its colour made linear and premultiplied (alpha clamped to 0 to 1);
// none (the property missing or not a colour) is opaque white.
AmbientGrid colour_layer_grid(const std::optional<AmbientColour>& srgb_colour);

// Height 72; width round(aspect × 72), 1 to 288 (an aspect that is not a number gives 1).
std::array<uint32_t, 2> ambient_thumbnail_size(double aspect);

}  // namespace tandra::render
