#pragma once
// Frames read back from the card carry premultiplied alpha; previews hand the front end
// straight alpha.

#include <cstdint>
#include <span>

namespace tandra::render::previews {

// For each RGBA pixel whose alpha a lies strictly between 0 and 255, each colour channel c
// becomes min(255, round(c x 255 / a)); pixels with alpha 0 or 255 stay as they are.
void to_straight_alpha(std::span<uint8_t> rgba);

}  // namespace tandra::render::previews
