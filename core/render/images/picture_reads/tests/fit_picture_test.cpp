#include "render/images/picture_reads/fit_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_reads/tests/picture_files.h"

namespace tandra::render {
namespace {

using Pixel = std::array<uint8_t, 4>;

DecodedPicture picture_of(uint32_t width, uint32_t height, const std::vector<Pixel>& pixels) {
    DecodedPicture out;
    out.width = width;
    out.height = height;
    out.opaque = true;
    for (const Pixel& p : pixels) {
        out.pixels.insert(out.pixels.end(), p.begin(), p.end());
        out.opaque = out.opaque && p[3] == 255;
    }
    return out;
}

Pixel at(const DecodedPicture& picture, uint32_t x, uint32_t y) {
    const uint8_t* p = &picture.pixels[(size_t{y} * picture.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(FitPicture, TheLongerSideBecomesTheLargestAndTheShapeIsKept) {
    struct Case {
        uint32_t width, height, largest;
        std::pair<uint32_t, uint32_t> fitted;
    };
    const Case cases[] = {
        {16385, 2, 16384, {16384, 2}},
        {16385, 16385, 16384, {16384, 16384}},
        {20000, 100, 8192, {8192, 41}},   // 40.96
        {100, 20000, 8192, {41, 8192}},
        {40000, 1, 16384, {16384, 1}},    // never below 1
        {5, 3, 4, {4, 2}},                // 2.4
        {16384, 16384, 16384, {16384, 16384}},
        {7, 9, 0, {7, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitted_size(c.width, c.height, c.largest), c.fitted)
            << c.width << " x " << c.height << " within " << c.largest;
    }
}

TEST(FitPicture, EachPixelIsTheMeanOfWhatItCoversWeightedByAlpha) {
    const Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
    // Halves: two reds, two blues; a red beside a clear pixel keeps its colour at half strength.
    const DecodedPicture halved =
        fit_picture(picture_of(4, 2, {red, red, blue, clear, red, red, blue, clear}), 2);
    ASSERT_EQ(halved.width, 2u);
    ASSERT_EQ(halved.height, 1u);
    EXPECT_EQ(at(halved, 0, 0), red);
    EXPECT_EQ(at(halved, 1, 0), (Pixel{0, 0, 255, 128}));
    EXPECT_FALSE(halved.opaque);
    // Three pixels into two: each covers one and a half, the middle one shared half and half.
    const Pixel white{255, 255, 255, 255}, black{0, 0, 0, 255};
    const DecodedPicture shared = fit_picture(picture_of(3, 1, {white, white, black}), 2);
    ASSERT_EQ(shared.width, 2u);
    EXPECT_EQ(at(shared, 0, 0), white);
    EXPECT_EQ(at(shared, 1, 0), (Pixel{85, 85, 85, 255}));  // a third white
    EXPECT_TRUE(shared.opaque);
}

TEST(FitPicture, APictureThatFitsIsLeftAlone) {
    const DecodedPicture small = picture_of(2, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    const DecodedPicture same = fit_picture(small, 2);
    EXPECT_EQ(same.pixels, small.pixels);
    EXPECT_EQ(same.width, 2u);
}

// A file wider than the card takes is decoded and made smaller to fit, not refused.
TEST(FitPicture, AFileLargerThanTheLargestSideIsReadSmaller) {
    const std::string path =
        ::testing::TempDir() + "tandra-fit-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(picture_files::write_png(path, 5, 3));
    const std::optional<ReadPicture> read = decode_picture_file(path, 4);
    std::remove(path.c_str());
    ASSERT_TRUE(read.has_value()) << "the file was refused";
    EXPECT_EQ(read->decoded.width, 4u);
    EXPECT_EQ(read->decoded.height, 2u);
    EXPECT_EQ(read->decoded.pixels.size(), size_t{4} * 2 * 4);
    EXPECT_EQ(at(read->decoded, 3, 1), (Pixel{200, 200, 200, 200}));
    EXPECT_EQ(read->made_smaller, (MadeSmaller{5, 3, 4}));
}

}  // namespace
}  // namespace tandra::render
