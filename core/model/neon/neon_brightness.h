#pragma once
// The brightness of every part of a neon sign at a frame's time (1 fully lit, 0 out): the gentle
// shimmer of a lit sign, the brief stutters, and the part-by-part ignite and power down with the
// flicker of a tube striking or dying. Like the colours, a pure function of what it is handed.
// Reddish parts flicker less: the eye is most sensitive to flashing red.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/neon/neon_colors.h"
#include "model/records/sources/neon_records.h"
#include "model/neon/neon_settings.h"

namespace tandra {

// The levels of parts 0 to n - 1; `colors` are the part colours of the same frame.
std::vector<float> neon_part_levels(const NeonSettings& settings, uint64_t seed, size_t n,
                                    std::span<const Run> runs, std::span<const Burst> bursts,
                                    std::span<const PartColor> colors, int64_t now);

struct NeonFrame {
    std::vector<PartColor> colors;
    std::vector<float> levels;
};

// Both lists of one frame: the one call the renderer makes per sign and frame.
NeonFrame neon_frame_state(const NeonSettings& settings, uint64_t seed, size_t n,
                           std::span<const Run> runs, std::span<const Burst> bursts,
                           std::span<const NeonPalette> palettes, int64_t now, int month, int day);

// The level of a lit part: dims by at most 9 % and never flashes. `amount` scales the flicker
// (less for reddish parts).
float shimmer(double flicker, uint64_t seed, uint64_t part, int64_t now, double amount);

// 0, then n random steps up to 1: where each rank of a run starts, as a share of the spread.
std::vector<double> ignite_gaps(uint64_t key, size_t n);

// How red a part's colour is, 0 to 1, from its linear-light share of red weighted by w.
float red_factor(const PartColor& color);

}  // namespace tandra
