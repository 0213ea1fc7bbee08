#pragma once
// A decoded picture larger than the card's largest texture made smaller to fit it, its shape
// kept: each new pixel the alpha-weighted mean of the part of the picture it covers (pixels cut
// by its edges counted by their share), so no pixel is skipped and clear pixels don't darken
// what is seen.

#include <cstdint>
#include <utility>

#include "render/images/pictures/decoded_picture.h"

namespace tandra::render {

// The size width x height takes to fit `largest` a side: the longer side becomes `largest`, the
// other is scaled alike and rounded to the nearest (at least 1); the size itself when it fits or
// `largest` is 0.
std::pair<uint32_t, uint32_t> fitted_size(uint32_t width, uint32_t height, uint32_t largest);

// The picture at fitted_size; one that fits (or has fewer bytes than its rows need) comes back as
// it is.
DecodedPicture fit_picture(DecodedPicture picture, uint32_t largest);

}  // namespace tandra::render
