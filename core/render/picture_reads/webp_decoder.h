#pragma once
// Decoding still WebP picture files into 8-bit RGBA for the picture readers.

#include <cstdint>
#include <optional>
#include <string>

#include "render/pictures/picture_workers.h"

namespace tandra::render {

// None when the file can't be read, is not a still WebP the library decodes, or is larger than
// `max_side` on a side (checked from the header before any pixel memory is taken).
std::optional<DecodedPicture> decode_webp_file(const std::string& path, uint32_t max_side);

// The file begins as a WebP does: "RIFF", four bytes, "WEBP".
bool webp_signature(const uint8_t* head, size_t size);

}  // namespace tandra::render
