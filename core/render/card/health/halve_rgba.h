#pragma once
// Halving an RGBA8 picture for an upload retried at a smaller size: each output pixel is the
// alpha-weighted mean of a 2 x 2 block, so transparent pixels do not darken the edges.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

struct HalvedRgba {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A picture with a zero side, or fewer bytes than width x height x 4, has nothing to halve and
// comes back empty with its sides as given.
HalvedRgba halve_rgba(std::span<const uint8_t> pixels, uint32_t width, uint32_t height);

}  // namespace tandra::render
