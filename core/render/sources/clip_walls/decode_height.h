#pragma once
// The decode size of a clip: a height class from the largest on-screen tile that shows it, so
// that small tiles never decode full-size video.

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace tandra::render::clip_walls {

// 0.9 x max(2 x pixel_height, 1) rounded up to the first of 240, 360, 480, 540 and 720; larger
// (or not a number) gives 1080.
uint32_t decode_height_class(double pixel_height);

// A clip of the wall's clip list shown `height` pixels high.
struct ClipHeightRequest {
    uint32_t clip = 0;  // index into the clip names
    double height = 0;
};

// The decode height of every requested clip by its name; a later request for a name replaces
// an earlier one. A request whose index lies outside the names is left out.
void clip_wall_decode_heights(std::span<const ClipHeightRequest> requests,
                              std::span<const std::string> clip_names,
                              std::map<std::string, uint32_t, std::less<>>& heights);

}  // namespace tandra::render::clip_walls
