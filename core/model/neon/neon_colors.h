#pragma once
// The colour of every part of a neon sign at a frame's time: the colour modes, the light-ups of
// mode light_ups, the drift of mode cycle, the passing along of holiday colours, and the bursts
// laid over every mode. A pure function of settings, seed, stored runs and bursts, palettes, time
// and date, so the preview, the program and a recording agree without keeping anything between
// frames.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/records/sources/neon_records.h"
#include "model/neon/neon_settings.h"

namespace tandra {

// A part's colour over its own: weight 0 keeps the part's own colour (text colour, picture
// pixels), 1 replaces it, values between blend.
struct PartColor {
    ColorTriple rgb{};
    float w = 0;

    friend bool operator==(const PartColor&, const PartColor&) = default;
};

// The colours of parts 0 to n - 1. `month` and `day` are the local date for a sign in mode
// holiday that follows the date, January 1 otherwise.
std::vector<PartColor> neon_part_colors(const NeonSettings& settings, uint64_t seed, size_t n,
                                        std::span<const Run> runs, std::span<const Burst> bursts,
                                        std::span<const NeonPalette> palettes, int64_t now,
                                        int month, int day);

// The palette a colour cycle drifts through; a missing or empty user palette gives spectrum.
std::vector<ColorTriple> palette_for_cycle(const NeonSettings& settings,
                                           std::span<const NeonPalette> palettes);

// The colours light-ups and bursts take: the accent colour alone unless an accents palette is
// set and found. Never empty.
std::vector<ColorTriple> accent_colors(const NeonSettings& settings,
                                       std::span<const NeonPalette> palettes);

// From a to b by e, per channel in 32-bit floats; the ends are exact.
ColorTriple blend_colors(const ColorTriple& a, const ColorTriple& b, double e);

}  // namespace tandra
