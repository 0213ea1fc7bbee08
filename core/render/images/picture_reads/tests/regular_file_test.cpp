// Picture files are read only when they are regular files: a FIFO or a device named as a
// picture is refused at once instead of stalling the reader.

#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_reads/regular_file.h"

namespace tandra::render {
namespace {

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-regular-" + std::to_string(::getpid()) + "-" + name;
}

TEST(RegularPictureFiles, AFifoADeviceAndAFolderAreRefusedAndAPictureStillReads) {
    const std::string fifo = temp_path("waiting.png");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer ever opens it
    EXPECT_FALSE(RegularFile::open(fifo));
    EXPECT_FALSE(decode_picture_file(fifo, 4096));
    EXPECT_FALSE(decode_picture_file("/dev/zero", 4096));
    EXPECT_FALSE(decode_picture_file(::testing::TempDir(), 4096));
    EXPECT_FALSE(decode_picture_file(temp_path("missing.png"), 4096));
    unlink(fifo.c_str());

    const std::string picture = temp_path("picture.png");
    std::vector<uint8_t> rgba(size_t{3} * 2 * 4, 200);
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&image, picture.c_str(), 0, rgba.data(), 0, nullptr), 0);
    const std::optional<ReadPicture> read = decode_picture_file(picture, 4096);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->decoded.width, 3u);
    EXPECT_EQ(read->decoded.height, 2u);
    unlink(picture.c_str());
}

}  // namespace
}  // namespace tandra::render
