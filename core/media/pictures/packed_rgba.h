#pragma once
// The packed RGBA copy of a decoded picture at its own size.

#include "media/pictures/decoded_picture.h"

namespace tandra {

// Rows of exactly width x 4 bytes; width x height x 4 zero bytes (transparent black) when the
// picture cannot be converted.
RgbaBytes packed_rgba(const DecodedPicture& picture);

}  // namespace tandra
