#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "render/sources/clip_walls/big_tiles.h"
#include "render/sources/clip_walls/decode_height.h"
#include "render/sources/clip_walls/file_time.h"
#include "render/sources/clip_walls/quad_as_rect.h"
#include "render/sources/clip_walls/wall_crop.h"

namespace tandra::render::clip_walls {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(ClipWallQuads, OnlyAnAxisAlignedRectangleWithAreaIsARectangle) {
    struct Case {
        std::array<Point, 4> corners;
        std::optional<Rect> rect;
    };
    const Case cases[] = {
        {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, Rect{0, 0, 1, 1}},
        {{{{1, 1}, {0, 0}, {0, 1}, {1, 0}}}, Rect{0, 0, 1, 1}},  // any corner order
        {{{{-2, 3}, {5, 3}, {5, 7.5}, {-2, 7.5}}}, Rect{-2, 3, 5, 7.5}},
        {{{{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}}, std::nullopt},  // a rotated square
        {{{{0, 0}, {1, 0}, {1, 1}, {1, 1}}}, std::nullopt},          // two equal corners
        {{{{0, 0}, {1, 0}, {1, 0}, {0, 0}}}, std::nullopt},          // no height
        {{{{0, 0}, {1, 0}, {1.5, 1}, {0, 1}}}, std::nullopt},        // a corner off the sides
        {{{{0, 0}, {1, 0}, {1, 1}, {0, nan}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quad_as_rect(c.corners), c.rect) << c.corners[0].x << "," << c.corners[0].y << " "
                                                   << c.corners[2].x << "," << c.corners[2].y;
    }
}

TEST(ClipWallDecode, TheHeightClassIsNinetyPercentOfTwiceTheTileRoundedUp) {
    struct Case {
        double pixel_height;
        uint32_t height_class;
    };
    const Case cases[] = {
        {0, 240},   {-50, 240}, {100, 240}, {133, 240},  {134, 360},   {200, 360},
        {266, 480}, {300, 540}, {400, 720}, {401, 1080}, {5000, 1080}, {inf, 1080},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_height_class(c.pixel_height), c.height_class) << c.pixel_height;
    }
}

TEST(ClipWallDecode, HeightsByClipNameWithTheLaterRequestKept) {
    const std::string names[] = {"intro.mp4", "loop.mp4", "intro.mp4", "big.mp4"};
    const ClipHeightRequest requests[] = {
        {0, 100},  // 180 -> 240
        {1, 320},  // 576 -> 720
        {2, 300},  // the same name as clip 0: 540 replaces 240
        {3, 700},  // 1260 -> 1080
        {9, 300},  // outside the names: left out
    };
    std::map<std::string, uint32_t, std::less<>> heights{{"kept.mp4", 360}};
    clip_wall_decode_heights(requests, names, heights);
    const std::map<std::string, uint32_t, std::less<>> want{
        {"big.mp4", 1080}, {"intro.mp4", 540}, {"kept.mp4", 360}, {"loop.mp4", 720}};
    EXPECT_EQ(heights, want);
}

TEST(ClipWallTiles, ABigTileIsOneWhoseCellNumberIsNotAboveTheShare) {
    EXPECT_EQ(splitmix64(0), 0xE220A8397B1DCDAFu);
    struct CellCase {
        uint32_t tile;
        uint32_t columns;
        uint32_t rows;
        uint64_t cell;
    };
    const CellCase cells[] = {
        {1, 6, 4, 0},  {2, 6, 4, 0},  {3, 6, 4, 1}, {7, 6, 4, 0},  {13, 6, 4, 3},
        {18, 6, 4, 5}, {24, 6, 4, 5}, {5, 5, 3, 0}, {11, 5, 3, 0}, {9, 1, 1, 0},
    };
    for (const CellCase& c : cells) {
        EXPECT_EQ(tile_cell(c.tile, c.columns, c.rows), c.cell) << c.tile;
    }
    const uint64_t seed = 0x1234;
    const double number = cell_random(tile_cell(13, 6, 4), seed);
    EXPECT_EQ(number,
              std::ldexp(static_cast<double>(splitmix64((3 * 0x2545F4914F6CDD1Du) ^ seed)), -64));
    EXPECT_TRUE(tile_is_big(13, 6, 4, number, seed));
    EXPECT_FALSE(tile_is_big(13, 6, 4, std::nextafter(number, 0.0), seed));
    EXPECT_FALSE(tile_is_big(13, 6, 4, 0.0, seed));
    EXPECT_TRUE(tile_is_big(13, 6, 4, 1.0, seed));
    // Its clips are decoded for the taller height.
    EXPECT_DOUBLE_EQ(tile_pixel_height(0.2, 0.25, false, 1080), 216);
    EXPECT_DOUBLE_EQ(tile_pixel_height(0.2, 0.25, true, 1080), 486);
    EXPECT_EQ(decode_height_class(tile_pixel_height(0.2, 0.25, false, 1080)), 480u);
    EXPECT_EQ(decode_height_class(tile_pixel_height(0.2, 0.25, true, 1080)), 1080u);
}

TEST(ClipWallCrops, ACropIsAMultipleOfOneTenThousandthWithin0To045) {
    struct Case {
        double setting;
        double crop;
    };
    const Case cases[] = {
        {nan, 0},          {inf, 0},          {-inf, 0},    {-0.1, 0},   {0, 0},
        {0.12344, 0.1234}, {0.12346, 0.1235}, {0.45, 0.45}, {0.5, 0.45}, {1e300, 0.45},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quantize_crop(c.setting), c.crop) << c.setting;
    }
}

TEST(ClipWallFiles, FileTimesCountFrom1970InMilliseconds) {
    struct Case {
        std::optional<uint64_t> units;
        int64_t ms;
    };
    const Case cases[] = {
        {std::nullopt, 0},
        {0, 0},
        {file_time_1970 - 1, 0},
        {file_time_1970, 0},
        {file_time_1970 + 9999, 0},
        {file_time_1970 + 10000, 1},
        {132539328000000000u, 1609459200000},  // 2021-01-01
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_time_unix_ms(c.units), c.ms) << c.units.value_or(0);
    }
}

}  // namespace
}  // namespace tandra::render::clip_walls
