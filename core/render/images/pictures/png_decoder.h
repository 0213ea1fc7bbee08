#pragma once
// Decoding PNG picture files into 8-bit RGBA for the picture workers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "render/images/pictures/decoded_picture.h"

namespace tandra::render {

// None when the file can't be read, is not a PNG, or is larger than `max_side` on a side (the
// card could not hold it; fitting it is left to the caller), or when `allow`, asked with the
// header's size before any pixel memory is taken, says no. An empty `allow` lets every size in.
std::optional<DecodedPicture> decode_png_file(
    const std::string& path, uint32_t max_side,
    const std::function<bool(uint32_t width, uint32_t height)>& allow = {});

}  // namespace tandra::render
