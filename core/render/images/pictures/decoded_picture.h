#pragma once
// A picture file decoded for the card, and the decoder that makes one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandra::render {

// 8-bit RGBA, rows top to bottom, nothing between rows.
struct DecodedPicture {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    bool opaque = false;  // every alpha is 255
};

// Decodes one file for pictures at most `max_side` texels on a side; none when it can't.
using PictureDecoder =
    std::function<std::optional<DecodedPicture>(const std::string& path, uint32_t max_side)>;

}  // namespace tandra::render
