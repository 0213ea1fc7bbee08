#pragma once
// The windowed-sinc filters that give a signal between its samples, at eighths of a sample.

#include <array>
#include <cstdint>

namespace tandra::audio {

inline constexpr int interpolation_taps = 64;
inline constexpr int interpolation_phases = 8;

using InterpolationPhase = std::array<float, interpolation_taps>;

// The taps for the fraction `phase` / 8 past tap 31, normalised to add up to 1. A phase past 7
// is taken as 7, the last fraction there is.
InterpolationPhase interpolation_phase(uint32_t phase);

// All eight phases, phase 0 first.
std::array<InterpolationPhase, interpolation_phases> interpolation_bank();

}  // namespace tandra::audio
