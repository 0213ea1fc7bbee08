#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/images/pictures/png_decoder.h"

namespace tandra::render {
namespace {

std::string temp_path(const std::string& name) {
    return (::testing::TempDir() + "tandra-" + std::to_string(getpid()) + "-" + name);
}

void write_png(const std::string& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        << image.message;
}

TEST(PngDecoder, APictureComesBackAsRgbaWithItsOpacity) {
    const std::vector<uint8_t> opaque = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                         1,   2, 3, 255, 4, 5,   6, 255, 7, 8, 9,   255};
    std::vector<uint8_t> one_translucent = opaque;
    one_translucent[23] = 254;
    for (const auto& pixels : {opaque, one_translucent}) {
        std::string path = temp_path("picture.png");
        write_png(path, 3, 2, pixels);
        auto picture = decode_png_file(path, 16384);
        std::remove(path.c_str());
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 3u);
        EXPECT_EQ(picture->height, 2u);
        EXPECT_EQ(picture->pixels, pixels);
        EXPECT_EQ(picture->opaque, pixels[23] == 255);
    }
}

TEST(PngDecoder, UnreadableOrOversizedFilesGiveNoPicture) {
    std::string corrupt = temp_path("corrupt.png");
    std::FILE* file = std::fopen(corrupt.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("\x89PNG\r\n\x1a\nnot really", file);
    std::fclose(file);
    EXPECT_FALSE(decode_png_file(corrupt, 16384).has_value());
    std::remove(corrupt.c_str());

    EXPECT_FALSE(decode_png_file(temp_path("missing.png"), 16384).has_value());

    std::string wide = temp_path("wide.png");
    write_png(wide, 5, 1, std::vector<uint8_t>(20, 255));
    EXPECT_FALSE(decode_png_file(wide, 4).has_value());
    EXPECT_TRUE(decode_png_file(wide, 5).has_value());
    std::remove(wide.c_str());
}

}  // namespace
}  // namespace tandra::render
