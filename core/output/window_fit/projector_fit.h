#pragma once
// The size a picture is drawn at inside a projector window: its aspect kept, rounded half up.

#include <cstdint>

namespace tandra {

struct FittedSize {
    uint32_t width = 0;
    uint32_t height = 0;

    friend bool operator==(const FittedSize&, const FittedSize&) = default;
};

// The picture (pw x ph) fitted into the window (ww x wh; each side counts as at least 1): the
// window's full height when the window is wider than the picture, else its full width, the other
// side rounded half up, at least 1 and at most the window's. The products are taken wide enough
// for any 32-bit sides (in 32 bits a 65536-pixel side would wrap); a picture with a zero side
// (not measured yet) has no aspect to keep and fills the window.
FittedSize projector_fit(uint32_t pw, uint32_t ph, uint32_t ww, uint32_t wh);

}  // namespace tandra
