#pragma once
// A picture file read and decoded, with what the still-pictures store keeps beside its pixels.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "render/images/picture_reads/decode_budget.h"
#include "render/images/pictures/decoded_picture.h"
#include "render/passes/border_key/border_key.h"

namespace tandra::render {

struct ReadPicture {
    DecodedPicture decoded;
    AutoKey auto_key;
};

struct PictureRead {
    PictureRead() = default;
    PictureRead(std::string path, std::optional<ReadPicture> picture, DecodeGrant held = {})
        : path(std::move(path)), picture(std::move(picture)), held(std::move(held)) {}

    std::string path;
    std::optional<ReadPicture> picture;  // none: the file can't be read or decoded
    DecodeGrant held;  // the decode budget the pixels take until this answer is let go
};

using PictureFileReader =
    std::function<std::optional<ReadPicture>(const std::string& path, uint32_t max_side)>;
// A reader that asks `allow` for the picture's size before taking pixel memory.
using BudgetedFileReader = std::function<std::optional<ReadPicture>(
    const std::string& path, uint32_t max_side, const DecodeAllowance& allow)>;

// Reads and decodes on the calling thread, no side above `max_side`; clear pixels next to the
// picture take its colour (alpha unchanged), and the automatic key is worked out here too, so the
// frame never scans the pixels.
std::optional<ReadPicture> decode_picture_file(const std::string& path, uint32_t max_side);
// The same, asking `allow` once the header has given the size.
std::optional<ReadPicture> decode_picture_within(const std::string& path, uint32_t max_side,
                                                 const DecodeAllowance& allow);

}  // namespace tandra::render
