#include "ffi/projectors/projector_fit.h"

#include <algorithm>

namespace tandra {

std::pair<uint32_t, uint32_t> fit_projector_picture(uint32_t picture_width, uint32_t picture_height,
                                                    uint32_t window_width, uint32_t window_height) {
    const uint64_t ww = std::max<uint32_t>(window_width, 1);
    const uint64_t wh = std::max<uint32_t>(window_height, 1);
    const uint64_t pw = picture_width;
    const uint64_t ph = picture_height;
    if (pw == 0 || ph == 0) {
        return {static_cast<uint32_t>(ww), static_cast<uint32_t>(wh)};
    }
    // Products of two sides fit in 64 bits; the rounded quotients use 128, where twice such a
    // product may not fit in 64.
    if (wh * pw < ww * ph) {
        // The window is wider than the picture: full height, the width rounded half up.
        const unsigned __int128 width =
            (static_cast<unsigned __int128>(ph) + 2 * static_cast<unsigned __int128>(wh) * pw) /
            (2 * static_cast<unsigned __int128>(ph));
        return {static_cast<uint32_t>(std::clamp<unsigned __int128>(width, 1, ww)),
                static_cast<uint32_t>(wh)};
    }
    const unsigned __int128 height =
        (static_cast<unsigned __int128>(pw) + 2 * static_cast<unsigned __int128>(ww) * ph) /
        (2 * static_cast<unsigned __int128>(pw));
    return {static_cast<uint32_t>(ww),
            static_cast<uint32_t>(std::clamp<unsigned __int128>(height, 1, wh))};
}

}  // namespace tandra
