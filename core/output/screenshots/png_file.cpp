#include "output/screenshots/png_file.h"

#include <png.h>

#include <cstring>
#include <string>
#include <system_error>

namespace tandra::shots {

std::filesystem::path partial_path(const std::filesystem::path& target) {
    std::filesystem::path part = target;
    part.replace_extension("png.part");
    return part;
}

Result<void> write_png_replacing(const std::filesystem::path& target,
                                 std::span<const uint8_t> rgba, PictureSize size) {
    const std::filesystem::path part = partial_path(target);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = size.width;
    image.height = size.height;
    image.format = PNG_FORMAT_RGBA;
    const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (uint64_t{size.width} * size.height * 4 > rgba.size() ||
        png_image_write_to_file(&image, part.c_str(), 0, rgba.data(), stride, nullptr) == 0) {
        std::string why = image.message[0] != '\0' ? image.message : "the picture is too short";
        png_image_free(&image);
        return fail(why);
    }
    png_image_free(&image);
    std::error_code error;
    std::filesystem::rename(part, target, error);
    if (error) {
        return fail(error.message());
    }
    return {};
}

}  // namespace tandra::shots
