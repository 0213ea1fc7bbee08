#pragma once
// The two tables of the audio visualizer's analyser: the window its sample blocks are multiplied
// by, and the frequency edges of its bars.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

// 0 rectangular, 1 Hann, 2 Hamming, 3 Blackman; 4 and every other number Blackman-Harris.
using WindowKind = uint32_t;

// The coefficients for indices 0 ... n - 1, in 32-bit float arithmetic. A block of one sample
// has no width to shape: its window is the single coefficient 1, whatever the kind.
std::vector<float> spectrum_window(WindowKind kind, size_t n);

// The sum of the window, or 0.000000001 when the sum is not above that: the analyser divides by
// it.
float window_gain(std::span<const float> window);

// The edges of indices first ... last (both included; empty when first is above last) for
// `bands` bars from f_low to f_high: edge 0 is f_low, edge `bands` is f_high. Without bars
// every edge is f_low. Logarithmic spacing needs two positive frequencies; otherwise the edges
// are spaced linearly.
std::vector<float> band_edges(uint32_t first, uint32_t last, uint32_t bands, float f_low,
                              float f_high, bool logarithmic);

// The highest frequency a bar reaches: the spectrum of 48 kHz sound ends at 24 kHz.
inline constexpr float visualizer_top_frequency = 24000.0f;

// The analyser's edges: indices 0 ... bands, the highest frequency cut to 24 kHz.
std::vector<float> visualizer_band_edges(uint32_t bands, float f_low, float f_high,
                                         bool logarithmic);

}  // namespace tandra::render
