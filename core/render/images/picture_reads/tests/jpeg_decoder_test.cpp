#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "render/images/picture_reads/jpeg_decoder.h"
#include "render/images/picture_reads/read_picture.h"

namespace tandra::render {
namespace {

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-jpeg-" + std::to_string(::getpid()) + "-" + name;
}

// A flat picture of one colour (or one grey with `components` 1), at quality 100.
void write_jpeg(const std::string& path, uint32_t w, uint32_t h, int components,
                std::array<uint8_t, 3> colour) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    for (uint32_t x = 0; x < w; ++x) {
        row.insert(row.end(), colour.begin(), colour.begin() + components);
    }
    while (info.next_scanline < h) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

TEST(JpegDecoder, ColourAndGreyPicturesComeBackAsOpaqueRgba) {
    struct Case {
        int components;
        std::array<uint8_t, 3> colour;
        std::array<uint8_t, 3> expected;
    };
    const Case cases[] = {{3, {40, 160, 220}, {40, 160, 220}}, {1, {90, 0, 0}, {90, 90, 90}}};
    for (const Case& c : cases) {
        const std::string path = temp_path("flat.jpg");
        write_jpeg(path, 16, 8, c.components, c.colour);
        const auto picture = decode_jpeg_file(path, 16);
        ASSERT_TRUE(picture) << c.components;
        EXPECT_EQ(picture->width, 16u);
        EXPECT_EQ(picture->height, 8u);
        EXPECT_TRUE(picture->opaque);
        ASSERT_EQ(picture->pixels.size(), 16u * 8 * 4);
        for (size_t i = 0; i < picture->pixels.size(); i += 4) {
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_NEAR(picture->pixels[i + k], c.expected[k], 2) << i;  // lossy, flat
            }
            EXPECT_EQ(picture->pixels[i + 3], 255);
        }
        EXPECT_FALSE(decode_jpeg_file(path, 15));  // wider than the card takes
        ::unlink(path.c_str());
    }
}

TEST(JpegDecoder, ABrokenFileIsNoPictureAndAJpegIsToldByItsBytesNotItsName) {
    const std::string broken = temp_path("broken.jpg");
    std::FILE* file = std::fopen(broken.c_str(), "wb");
    const unsigned char junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1};
    std::fwrite(junk, 1, sizeof junk, file);
    std::fclose(file);
    EXPECT_FALSE(decode_jpeg_file(broken, 16384));
    EXPECT_FALSE(decode_picture_file(broken, 16384));
    EXPECT_FALSE(decode_jpeg_file(temp_path("missing.jpg"), 16384));
    ::unlink(broken.c_str());

    const std::string named_png = temp_path("photo.png");
    write_jpeg(named_png, 4, 4, 3, {0, 255, 0});
    const auto read = decode_picture_file(named_png, 16384);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->decoded.width, 4u);
    ::unlink(named_png.c_str());
}

}  // namespace
}  // namespace tandra::render
