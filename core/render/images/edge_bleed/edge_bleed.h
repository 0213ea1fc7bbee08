#pragma once
// Edge bleeding: a clear pixel (alpha 0) takes the mean colour of the known pixels around it, in
// up to four rings outwards from the opaque ones, so that filtering across the edge of a picture
// blends towards the picture's own colours rather than towards black. Alpha and the colour of
// pixels that are not clear never change.

#include <cstdint>
#include <span>

namespace tandra::render {

// RGBA rows, `width` x 4 bytes each; nothing is done when the buffer is shorter than the size
// says or a side is 0.
void bleed_edges(std::span<uint8_t> pixels, uint32_t width, uint32_t height);

}  // namespace tandra::render
