#pragma once
// Decoding JPEG picture files into 8-bit RGBA (every pixel opaque) for the picture readers.

#include <cstdint>
#include <optional>
#include <string>

#include "render/images/picture_reads/decode_budget.h"
#include "render/images/pictures/decoded_picture.h"

namespace tandra::render {

// None when the file can't be read, is not a JPEG the library can turn into RGB (CMYK ones
// included), or is larger than `max_side` on a side: the size is checked from the header, before
// any pixel memory is taken, and so is the `allow` asked.
std::optional<DecodedPicture> decode_jpeg_file(const std::string& path, uint32_t max_side,
                                              const DecodeAllowance& allow = {});

}  // namespace tandra::render
