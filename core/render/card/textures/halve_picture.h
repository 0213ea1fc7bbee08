#pragma once
// A picture at half its size for a card without room for it whole: each side halved (at least
// 1), each pixel the alpha-weighted mean of a 2 x 2 block, so transparent pixels don't darken
// the edges of what is seen.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

struct RgbaPicture {
    std::vector<uint8_t> pixels;  // straight RGBA, rows of width x 4 bytes
    uint32_t width = 0;
    uint32_t height = 0;
};

// A zero side, or fewer bytes than width x height x 4, gives no pixels and the sides as given:
// nothing outside the picture is read.
RgbaPicture halve_picture(std::span<const uint8_t> pixels, uint32_t width, uint32_t height);

}  // namespace tandra::render
