#pragma once
// A picture file read and decoded, with what the still-pictures store keeps beside its pixels.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "render/border_key/border_key.h"
#include "render/pictures/decoded_picture.h"

namespace tandra::render {

struct ReadPicture {
    DecodedPicture decoded;
    AutoKey auto_key;
};

struct PictureRead {
    std::string path;
    std::optional<ReadPicture> picture;  // none: the file can't be read or decoded
};

using PictureFileReader =
    std::function<std::optional<ReadPicture>(const std::string& path, uint32_t max_side)>;

// Reads and decodes on the calling thread, no side above `max_side`; the automatic key is worked
// out here too, so the frame never scans the pixels.
std::optional<ReadPicture> decode_picture_file(const std::string& path, uint32_t max_side);

}  // namespace tandra::render
