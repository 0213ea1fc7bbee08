#pragma once
// One channel of a list of three-channel colours, in the list's order: the ambient light takes
// each channel's median of the sampled colours this way.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace tandra::render {

// Channel 0, 1 or 2 of every colour.
std::vector<float> colour_channel(std::span<const std::array<float, 3>> colours, size_t channel);

}  // namespace tandra::render
