#pragma once
// The visualizer's kernels over one block of sound: levels per band in dB from a transformed
// block, the stereo-to-mono mix, and the oscilloscope's points.

#include <cstddef>
#include <span>
#include <vector>

namespace tandra::visualizer {

// One level per pair of neighbouring edges (fewer than two edges give none). The magnitude of
// bin k is 2 sqrt(re^2 + im^2) / gain; a band spans bins ceil(lo / width) up to ceil(hi / width)
// (at most half + 1, none past half), a band narrower than a bin is interpolated at its centre.
// The level is 20 log10(max(magnitude, 1e-9)): silence reads -180 dB. Both arrays hold more
// than `half` entries.
std::vector<float> band_levels_db(std::span<const float> edges, std::span<const float> re,
                                  std::span<const float> im, float bin_width, size_t half,
                                  float gain);

// (left + right) / 2, over the shorter of the two.
std::vector<float> mono_mix(std::span<const float> left, std::span<const float> right);

// `points` (at least 2) means of a window of at most `window` samples, started at the latest
// rising zero crossing in the tail so the drawn wave stands still. A window of one sample or
// none gives zeros.
std::vector<float> waveform_points(std::span<const float> samples, size_t window, size_t points);

}  // namespace tandra::visualizer
