#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/generated/chat_overlay/live/local_chat_pictures.h"
#include "render/images/picture_reads/tests/gif_testing.h"

namespace tandra::chat_overlay {
namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        char pattern[] = "/tmp/tandra-chat-pictures-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

void write_png(const std::filesystem::path& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        << image.message;
}

TEST(LocalChatPictures, AnAllowedPictureIsReadFromItsPathAsWritten) {
    Folder folder;
    const std::vector<uint8_t> pixels = {255, 0, 0,   255, 0, 255, 0, 128,
                                         0,   0, 255, 255, 9, 9,   9, 255};
    // A name with what looks like an escape: the file is found under exactly that name.
    write_png(folder.path / "alert%20one.png", 2, 2, pixels);
    write_png(folder.path / "wide.png", 4097, 2, std::vector<uint8_t>(4097 * 2 * 4, 200));
    std::ofstream(folder.path / "broken.png") << "not a picture";
    std::ofstream(folder.path / "huge.png") << "x";  // sparse, one byte past the bound
    std::filesystem::resize_file(folder.path / "huge.png", local_chat_picture_bytes + 1);
    const std::string base = "file://" + folder.path.string() + "/";

    const auto read = read_local_chat_picture(base + "alert%20one.png");
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->width, 2u);
    EXPECT_EQ(read->height, 2u);
    ASSERT_EQ(read->frames.size(), 1u);
    EXPECT_EQ(read->frames[0].pixels, pixels);
    EXPECT_EQ(read->total_ms, 0u);

    struct Case {
        std::string address;
        const char* why;
    };
    const Case refused[] = {
        {base + "alert one.png", "the picture could not be read"},
        {base + "broken.png", "the picture could not be read"},
        {base + "wide.png", "the picture could not be read"},  // a side above 4096
        {base + "huge.png", "the picture file is larger than allowed"},
        {base + "notes.txt", "the local file is not a picture"},
        {"https://cdn.example.com/a.png", "the local file is not a picture"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.address);
        const auto r = read_local_chat_picture(c.address);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), c.why);
    }
}

TEST(LocalChatPictures, AnAnimatedPictureKeepsEveryFrameAndItsDelay) {
    Folder folder;
    using render::testing::GifFrame;
    // Red for 100 ms, then blue for 200 ms; the name says PNG, the bytes say GIF.
    ASSERT_TRUE(
        render::testing::write_gif((folder.path / "alert.png").string(), 1, 1,
                                   {GifFrame{0, 0, 1, 1, {0}, 10}, GifFrame{0, 0, 1, 1, {2}, 20}}));
    const auto read = read_local_chat_picture("file://" + (folder.path / "alert.png").string());
    ASSERT_TRUE(read.has_value()) << read.error();
    ASSERT_EQ(read->frames.size(), 2u);
    EXPECT_EQ(read->frames[0].pixels, (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(read->frames[1].pixels, (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(read->frames[0].delay_ms, 100u);
    EXPECT_EQ(read->frames[1].delay_ms, 200u);
    EXPECT_EQ(read->total_ms, 300u);
}

TEST(LocalChatPictures, APicturesBytesAreDecodedAndLeaveNoFileBehind) {
    const std::vector<uint8_t> pixels = {10, 20, 30, 255, 40, 50, 60, 255};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<uint8_t> bytes(size);
    ASSERT_TRUE(
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    const auto leftovers = [] {
        size_t n = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
            n += entry.path().filename().string().starts_with("tandra-chat-picture-");
        }
        return n;
    };
    const size_t before = leftovers();
    const auto read = decode_chat_picture_bytes(bytes);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->frames[0].pixels, pixels);
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
    EXPECT_EQ(decode_chat_picture_bytes(junk).error(), "the picture could not be read");
    EXPECT_EQ(leftovers(), before);
}

}  // namespace
}  // namespace tandra::chat_overlay
