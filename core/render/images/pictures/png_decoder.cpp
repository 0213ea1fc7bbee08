#include "render/images/pictures/png_decoder.h"

#include <png.h>

#include <cstring>

namespace tandra::render {

std::optional<DecodedPicture> decode_png_file(
    const std::string& path, uint32_t max_side,
    const std::function<bool(uint32_t width, uint32_t height)>& allow) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > max_side ||
        image.height > max_side || (allow && !allow(image.width, image.height))) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    DecodedPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    picture.opaque = true;
    for (size_t i = 3; i < picture.pixels.size(); i += 4) {
        picture.opaque = picture.opaque && picture.pixels[i] == 255;
    }
    return picture;
}

}  // namespace tandra::render
