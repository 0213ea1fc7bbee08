#pragma once
// The decode size of a clip: a height class from the largest on-screen tile that shows it, so
// that small tiles never decode full-size video.

#include <cstdint>

namespace tandra::render::clip_walls {

// 0.9 x max(2 x pixel_height, 1) rounded up to the first of 240, 360, 480, 540 and 720; larger
// (or not a number) gives 1080.
uint32_t decode_height_class(double pixel_height);

}  // namespace tandra::render::clip_walls
