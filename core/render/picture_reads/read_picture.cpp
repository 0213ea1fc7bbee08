#include "render/picture_reads/read_picture.h"

#include <array>
#include <cstdio>

#include "render/picture_reads/jpeg_decoder.h"
#include "render/pictures/png_decoder.h"

namespace tandra::render {
namespace {

// A file is told by its first bytes, never by its name: a JPEG saved as ".png" still shows.
bool starts_like_jpeg(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::array<unsigned char, 3> head{};
    const bool jpeg = std::fread(head.data(), 1, head.size(), file) == head.size() &&
                      head == std::array<unsigned char, 3>{0xFF, 0xD8, 0xFF};
    std::fclose(file);
    return jpeg;
}

}  // namespace

std::optional<ReadPicture> decode_picture_file(const std::string& path, uint32_t max_side) {
    std::optional<DecodedPicture> decoded =
        starts_like_jpeg(path) ? decode_jpeg_file(path, max_side) : decode_png_file(path, max_side);
    if (!decoded) {
        return std::nullopt;
    }
    const AutoKey key =
        analyze_border_band(decoded->pixels, decoded->width, decoded->height, false);
    return ReadPicture{std::move(*decoded), key};
}

}  // namespace tandra::render
