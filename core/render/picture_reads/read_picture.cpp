#include "render/picture_reads/read_picture.h"

#include "render/pictures/png_decoder.h"

namespace tandra::render {

std::optional<ReadPicture> decode_picture_file(const std::string& path, uint32_t max_side) {
    std::optional<DecodedPicture> decoded = decode_png_file(path, max_side);
    if (!decoded) {
        return std::nullopt;
    }
    const AutoKey key =
        analyze_border_band(decoded->pixels, decoded->width, decoded->height, false);
    return ReadPicture{std::move(*decoded), key};
}

}  // namespace tandra::render
