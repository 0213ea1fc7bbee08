#pragma once
// Resampled sound bytes as samples: the player's resampler writes interleaved stereo 32-bit
// float at 48000 Hz.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tandra {

// One float per whole run of `width` bytes, read little-endian from the run's first 4 bytes; a
// shorter rest is ignored. A width below 4 holds no float and gives none.
std::vector<float> bytes_to_samples(std::span<const uint8_t> bytes, size_t width);

}  // namespace tandra
