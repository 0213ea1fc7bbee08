#pragma once
// The size a projector's picture is drawn at: the picture's own shape fitted into the window,
// rounded half up, each side at least 1 and never past the window.

#include <cstdint>
#include <utility>

namespace tandra {

// (width, height) of a `picture_width` x `picture_height` picture fitted into the window; a
// window side of 0 counts as 1, and a picture side of 0 fills the window.
std::pair<uint32_t, uint32_t> fit_projector_picture(uint32_t picture_width, uint32_t picture_height,
                                                    uint32_t window_width, uint32_t window_height);

}  // namespace tandra
