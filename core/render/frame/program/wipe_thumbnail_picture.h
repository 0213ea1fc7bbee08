#pragma once
// A luma wipe's own picture read for its thumbnails on the caller's thread, before the strip is
// drawn: the program clock is not held while the file is decoded.

#include <memory>

#include "model/records/transitions/transition.h"
#include "render/images/pictures/decoded_picture.h"

namespace tandra::clock {

// Pictures larger than this a side are not read for a thumbnail (nor are they needed).
inline constexpr uint32_t wipe_thumbnail_max_side = 8192;

// The picture of a luma wipe that follows a picture file; none for other transitions, and for
// a file that can't be read or decoded within the size above.
std::shared_ptr<const render::DecodedPicture> wipe_thumbnail_picture(const Transition& transition);

}  // namespace tandra::clock
