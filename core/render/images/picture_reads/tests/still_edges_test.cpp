#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/images/picture_reads/read_picture.h"

namespace tandra::render {
namespace {

bool write_png(const std::string& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

TEST(StillEdges, ClearPixelsBesideAStillTakeItsColourAndStayClear) {
    const std::string path =
        ::testing::TempDir() + "tandra-still-edges-" + std::to_string(::getpid()) + ".png";
    struct Case {
        std::vector<uint8_t> file;
        std::vector<uint8_t> read;
    };
    const Case cases[] = {
        // One red pixel, then clear black: the clear ones turn red, still clear.
        {{255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}, {255, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0}},
        // Half see-through pixels keep their colour; only clear ones take another.
        {{0, 0, 255, 128, 0, 255, 0, 255, 0, 0, 0, 255},
         {0, 0, 255, 128, 0, 255, 0, 255, 0, 0, 0, 255}},
        // Nothing to take a colour from: left as it is.
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(write_png(path, 3, 1, c.file));
        const std::optional<ReadPicture> read = decode_picture_file(path, 16);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->decoded.pixels, c.read);
    }
    ::unlink(path.c_str());
}

}  // namespace
}  // namespace tandra::render
