#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/images/picture_reads/gif_decoder.h"
#include "render/images/picture_reads/read_picture.h"
#include "tests/gif_testing.h"

namespace tandra::render {
namespace {

using testing::GifFrame;
using testing::write_gif;

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-gif-" + std::to_string(::getpid()) + "-" + name;
}

using Rgba = std::array<uint8_t, 4>;
constexpr Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    white{255, 255, 255, 255}, clear{0, 0, 0, 0};

Rgba at(const std::vector<uint8_t>& frame, uint32_t width, uint32_t x, uint32_t y) {
    const uint8_t* p = &frame[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// 3 x 1: red green blue; then blue over the middle, its disposal clearing it; then white with a
// transparent left pixel over the right two.
const std::vector<GifFrame> three_frames = {
    {0, 0, 3, 1, {0, 1, 2}, 10},
    {1, 0, 1, 1, {2}, 5, DISPOSE_BACKGROUND},
    {1, 0, 2, 1, {0, 3}, 0, DISPOSAL_UNSPECIFIED, 0},
};

TEST(GifDecoder, FramesAreComposedWithTransparencyAndDisposal) {
    const std::string path = temp_path("three.gif");
    ASSERT_TRUE(write_gif(path, 3, 1, three_frames));
    const Result<PictureFrames> frames = decode_gif_frames(path, 16, false);
    ASSERT_TRUE(frames) << frames.error().message;
    ASSERT_EQ(frames->frames.size(), 3u);
    EXPECT_EQ(frames->durations, (std::vector<uint32_t>{100, 50, 0}));
    struct Case {
        size_t frame;
        Rgba left, middle, right;
    };
    const Case cases[] = {
        {0, red, green, blue},
        {1, red, blue, blue},    // drawn over the first
        {2, red, clear, white},  // the blue cleared, the transparent pixel lets it show
    };
    for (const Case& c : cases) {
        const auto& f = frames->frames[c.frame];
        EXPECT_EQ(at(f, 3, 0, 0), c.left) << c.frame;
        EXPECT_EQ(at(f, 3, 1, 0), c.middle) << c.frame;
        EXPECT_EQ(at(f, 3, 2, 0), c.right) << c.frame;
    }
    const auto still = decode_picture_file(path, 16);  // the first frame, told by its bytes
    ASSERT_TRUE(still);
    EXPECT_EQ(still->decoded.pixels, frames->frames[0]);
    EXPECT_TRUE(still->decoded.opaque);
    EXPECT_FALSE(decode_gif_frames(path, 2, false));  // wider than the card takes
    ::unlink(path.c_str());
}

TEST(GifDecoder, AFileCutAfterItsFirstFrameStillShowsThatFrame) {
    const std::string path = temp_path("cut.gif");
    ASSERT_TRUE(write_gif(path, 3, 1, three_frames));
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 12);
    EXPECT_FALSE(decode_gif_frames(path, 16, false));
    const auto still = decode_gif_file(path, 16);
    ASSERT_TRUE(still);
    EXPECT_EQ(at(still->pixels, 3, 2, 0), blue);
    EXPECT_FALSE(decode_gif_file(temp_path("missing.gif"), 16));
    ::unlink(path.c_str());
}

TEST(GifDecoder, FramesNeedingMoreMemoryThanTheLimitCantBePlayed) {
    // 2048 x 2048 frames take 16 MiB each, in a file of a few hundred bytes: a third passes
    // a limit of 32 MiB (the readers' own is 384 MiB: 25 such frames).
    const std::string path = temp_path("big.gif");
    std::vector<GifFrame> frames(3, GifFrame{0, 0, 1, 1, {1}, 10});
    ASSERT_TRUE(write_gif(path, 2048, 2048, frames));
    EXPECT_TRUE(decode_gif_frames(path, 4096, false, uint64_t{48} << 20));
    const Result<PictureFrames> read = decode_gif_frames(path, 4096, false, uint64_t{32} << 20);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message,
              "its frames take more than 32 MB decoded; a Media source plays it without "
              "holding them all");
    ::unlink(path.c_str());
}

}  // namespace
}  // namespace tandra::render
