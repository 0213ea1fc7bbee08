#pragma once
// RGBA copies of planes pictures, for the places that need plain pixels (thumbnails, the stinger
// player, snapshots).

#include <cstdint>

#include "media/pictures/planes_picture.h"

namespace tandra {

// Rows of exactly width x 4 bytes. At the picture's own size this is its one RGBA copy
// (`planes_rgba`); at any other size a conversion of its own. When the conversion fails: width x
// height x 4 zero bytes (transparent black); past the size limits (media/pictures/picture_size.h)
// no bytes at all.
RgbaBytes frame_to_rgba(const PlanesPicture& picture, uint32_t width, uint32_t height);

}  // namespace tandra
