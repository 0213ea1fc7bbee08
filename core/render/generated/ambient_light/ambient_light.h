#pragma once
// The shared steps of the ambient light: comparing and judging sampled colours, easing the shown
// colour towards the followed source's, and packing the tint regions for the card.

#include <array>
#include <cstdint>
#include <span>

#include "render/common/colours/ambient_colours.h"

namespace tandra::render {

struct AmbientTint {
    double x = 0, y = 0, width = 0, height = 0;
    std::array<float, 4> colour{};
};

struct AmbientTarget {
    bool present = false;
    float r = 0, g = 0, b = 0;
};

struct AmbientEase {
    bool has_time = false;
    uint64_t last_ms = 0;
    AmbientTarget target;
    std::array<float, 4> shown{};  // alpha: the strength, 0 to 1
};

// The mean over the common samples of the largest sRGB-encoded channel difference.
float mean_tint_change(std::span<const AmbientSample> a, std::span<const AmbientSample> b);

// At least 90 % of the visible samples lie within 6/255 of the per-channel medians (no visible
// sample counts as uniform).
bool is_uniform_frame(std::span<const AmbientSample> samples);

// One step towards the target: 95 % of a change is done after `ease_seconds`. A clock that
// reads earlier than the last step counts as no time passed.
void ease_ambient_colour(AmbientEase& ease, const AmbientTarget& target, uint64_t now_ms,
                         float ease_seconds);

inline constexpr size_t ambient_tint_slots = 8;
inline constexpr size_t ambient_tint_block_bytes = 256;

// The first eight regions: tint i at bytes 16 i, rectangle i at 16 (8 + i); the rest zero.
std::array<uint8_t, ambient_tint_block_bytes> pack_ambient_tints(
    std::span<const AmbientTint> tints);

}  // namespace tandra::render
