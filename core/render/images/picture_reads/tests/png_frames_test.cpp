#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "render/images/picture_reads/png_file.h"
#include "render/images/picture_reads/read_picture.h"
#include "tests/apng_testing.h"

namespace tandra::render {
namespace {

using testing::ApngFrame;
using Pixel = std::array<uint8_t, 4>;

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-apng-" + std::to_string(::getpid()) + "-" + name;
}

std::vector<uint8_t> flat(uint32_t w, uint32_t h, Pixel p) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < w * h; ++i) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

Pixel at(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y) {
    const size_t i = (size_t{y} * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Straight-alpha "over" of one channel, rounded: (s·a_s + d·a_d·(1 - a_s)) / a_out.
uint8_t over(double s, double sa, double d, double da) {
    const double out_a = sa + da * (1 - sa);
    return uint8_t((s * sa + d * da * (1 - sa)) / out_a + 0.5 - 1e-9);
}

constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel green{0, 255, 0, 255};
constexpr Pixel half_blue{0, 0, 255, 128};
constexpr Pixel clear{0, 0, 0, 0};

TEST(PngFrames, FramesAreLaidOnTheCanvasWithTheirBlendDisposalAndDelay) {
    const std::string path = temp_path("frames.png");
    ASSERT_TRUE(testing::write_apng(
        path, 4, 2,
        {{0, 0, 4, 2, flat(4, 2, red), 1, 10, 0, 0},
         {1, 1, 2, 1, flat(2, 1, half_blue), 20, 100, 1, 1},  // over red, then cleared
         {3, 0, 1, 1, flat(1, 1, green), 5, 0, 2, 0},         // a delay over 0 means hundredths
         {0, 0, 1, 1, flat(1, 1, clear), 1, 1, 0, 0}}));      // source: replaces, even clear
    EXPECT_TRUE(png_animated(path));
    const Result<PictureFrames> frames = decode_png_frames(path, 16384, false);
    ASSERT_TRUE(frames) << frames.error().message;
    EXPECT_EQ(frames->width, 4u);
    EXPECT_EQ(frames->height, 2u);
    EXPECT_EQ(frames->durations, (std::vector<uint32_t>{100, 200, 50, 1000}));
    ASSERT_EQ(frames->frames.size(), 4u);

    const Pixel blended{over(0, 128 / 255.0, 255, 1), 0, over(255, 128 / 255.0, 0, 1), 255};
    struct Probe {
        size_t frame;
        uint32_t x, y;
        Pixel expected;
    };
    const Probe probes[] = {
        {0, 0, 0, red}, {0, 3, 1, red},   {1, 1, 1, blended}, {1, 2, 1, blended}, {1, 0, 1, red},
        {1, 3, 1, red}, {2, 1, 1, clear}, {2, 2, 1, clear},   {2, 3, 0, green},   {2, 0, 0, red},
        {3, 3, 0, red}, {3, 0, 0, clear}, {3, 1, 1, clear},   {3, 1, 0, red},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << "frame " << p.frame << " at " << p.x << "," << p.y);
        EXPECT_EQ(at(frames->frames[p.frame], 4, p.x, p.y), p.expected);
    }
    // The still is the first frame, read by libpng alone.
    const auto still = decode_picture_file(path, 16384);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->decoded.pixels, flat(4, 2, red));
    ::unlink(path.c_str());
}

TEST(PngFrames, ADefaultImageOutsideTheAnimationIsTheStillButNoFrame) {
    const std::string path = temp_path("apart.png");
    testing::ApngOptions options;
    options.default_is_first = false;
    options.default_rgba = flat(2, 1, {255, 255, 255, 255});
    ASSERT_TRUE(testing::write_apng(
        path, 2, 1, {{0, 0, 2, 1, flat(2, 1, red)}, {0, 0, 2, 1, flat(2, 1, green)}}, options));
    const Result<PictureFrames> frames = decode_png_frames(path, 16384, false);
    ASSERT_TRUE(frames) << frames.error().message;
    ASSERT_EQ(frames->frames.size(), 2u);
    EXPECT_EQ(frames->frames[0], flat(2, 1, red));
    EXPECT_EQ(frames->frames[1], flat(2, 1, green));
    const auto still = decode_picture_file(path, 16384);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->decoded.pixels, flat(2, 1, {255, 255, 255, 255}));
    ::unlink(path.c_str());
}

TEST(PngFrames, BrokenOrOversizedAnimationsAreRefusedWithoutReadingPastTheirData) {
    struct Case {
        const char* name;
        std::vector<ApngFrame> frames;
        testing::ApngOptions options;
        uint32_t max_side;
        uint64_t byte_limit;
        uintmax_t cut;  // bytes cut off the end
    };
    const std::vector<ApngFrame> two = {{0, 0, 2, 2, flat(2, 2, red)},
                                        {0, 0, 2, 2, flat(2, 2, green)},
                                        {0, 0, 1, 1, flat(1, 1, green)}};
    testing::ApngOptions swapped;
    swapped.swap_sequence = true;
    const Case cases[] = {
        {"reaching past the right edge",
         {{0, 0, 2, 2, flat(2, 2, red)}, {1, 0, 2, 1, flat(2, 1, green)}},
         {},
         16384,
         frames_byte_limit,
         0},
        {"reaching past the bottom",
         {{0, 0, 2, 2, flat(2, 2, red)}, {0, 1, 1, 2, flat(1, 2, green)}},
         {},
         16384,
         frames_byte_limit,
         0},
        {"frames out of order", two, swapped, 16384, frames_byte_limit, 0},
        {"larger than the card", two, {}, 1, frames_byte_limit, 0},
        {"frames needing more than the limit", two, {}, 16384, 2 * 2 * 4 * 2, 0},
        {"cut short", two, {}, 16384, frames_byte_limit, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp_path("broken.png");
        ASSERT_TRUE(testing::write_apng(path, 2, 2, c.frames, c.options));
        if (c.cut > 0) {
            std::filesystem::resize_file(path, std::filesystem::file_size(path) - c.cut);
        }
        EXPECT_FALSE(decode_png_frames(path, c.max_side, false, c.byte_limit));
        ::unlink(path.c_str());
    }
}

TEST(PngFrames, APlainPngIsNotAnimatedAndGivesItsOneFrame) {
    const std::string path = temp_path("plain.png");
    std::vector<uint8_t> header, data;
    ASSERT_TRUE(testing::apng_encode(3, 1, flat(3, 1, green), header, data));
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    testing::apng_chunk(file, "IHDR", header);
    testing::apng_chunk(file, "IDAT", data);
    testing::apng_chunk(file, "IEND", {});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    EXPECT_FALSE(png_animated(path));
    const Result<PictureFrames> frames = decode_png_frames(path, 16384, false);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->frames.size(), 1u);
    EXPECT_EQ(frames->frames[0], flat(3, 1, green));
    EXPECT_FALSE(png_animated(temp_path("missing.png")));
    ::unlink(path.c_str());
}

}  // namespace
}  // namespace tandra::render
