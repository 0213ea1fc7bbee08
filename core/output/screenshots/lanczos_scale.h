#pragma once
// RGBA pictures resampled to another size with a separable Lanczos filter of radius 3. Colours are
// filtered premultiplied by their alpha, so a transparent pixel's colour never bleeds into its
// neighbours; rows and columns past the edge repeat the edge pixel, so the whole picture is kept.

#include <cstdint>
#include <span>
#include <vector>

#include "output/screenshots/picture_size.h"

namespace tandra::shots {

// `rgba` holds from.width × from.height × 4 bytes, rows top to bottom without gaps; both sizes
// have sides of at least 1.
std::vector<uint8_t> scale_lanczos3(std::span<const uint8_t> rgba, PictureSize from,
                                    PictureSize to);

}  // namespace tandra::shots
