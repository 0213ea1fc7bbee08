#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/card/health/halve_rgba.h"

namespace tandra::render {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(HalveRgba, AveragesTwoByTwoBlocksWeightedByAlpha) {
    struct Case {
        const char* what;
        Bytes in;
        uint32_t width, height;
        Bytes out;
        uint32_t out_width, out_height;
    };
    const Case cases[] = {
        {"one opaque pixel stays itself", {10, 20, 30, 255}, 1, 1, {10, 20, 30, 255}, 1, 1},
        {"a transparent block gives zero", Bytes(16, 0), 2, 2, {0, 0, 0, 0}, 1, 1},
        {"transparent pixels do not darken",
         {200, 100, 50, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         2,
         2,
         {200, 100, 50, 64},
         1,
         1},
        {"colour weighted by alpha, rounded",
         {255, 0, 0, 255, 0, 0, 255, 85, 0, 0, 0, 0, 0, 0, 0, 0},
         2,
         2,
         {191, 0, 64, 85},
         1,
         1},
        {"a 3 x 3 picture takes its top-left block",
         {4,  0,  0,  255, 8,  0,  0,  255, 99, 99, 99, 255,  //
          12, 0,  0,  255, 16, 0,  0,  255, 99, 99, 99, 255,  //
          99, 99, 99, 255, 99, 99, 99, 255, 99, 99, 99, 255},
         3,
         3,
         {10, 0, 0, 255},
         1,
         1},
        {"an odd last column is clamped",
         {0, 0, 0, 255, 40, 0, 0, 255, 80, 0, 0, 255, 0, 0, 0, 255, 40, 0, 0, 255, 80, 0, 0, 255},
         3,
         2,
         {20, 0, 0, 255},
         1,
         1},
        {"one row halves to one row",
         {0, 0, 0, 255, 100, 0, 0, 255, 10, 0, 0, 255, 30, 0, 0, 255},
         4,
         1,
         {50, 0, 0, 255, 20, 0, 0, 255},
         2,
         1},
    };
    for (const Case& c : cases) {
        const HalvedRgba h = halve_rgba(c.in, c.width, c.height);
        EXPECT_EQ(h.pixels, c.out) << c.what;
        EXPECT_EQ(h.width, c.out_width) << c.what;
        EXPECT_EQ(h.height, c.out_height) << c.what;
    }
}

// No pixel to clamp to, or fewer bytes than the sides say: nothing is read past the picture.
TEST(HalveRgba, NothingToHalveGivesAnEmptyPicture) {
    struct Case {
        Bytes in;
        uint32_t width, height;
    };
    const Case cases[] = {{{}, 0, 4}, {{}, 4, 0}, {Bytes(12, 7), 2, 2}, {{}, 0, 0}};
    for (const Case& c : cases) {
        const HalvedRgba h = halve_rgba(c.in, c.width, c.height);
        EXPECT_TRUE(h.pixels.empty());
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
    }
}

}  // namespace
}  // namespace tandra::render
