// Palette colours snapped to what their hex texts say.

#include <gtest/gtest.h>

#include <vector>

#include "model/neon/neon_quantise.h"

namespace tandra {
namespace {

TEST(NeonQuantise, ColoursSnapToTheNearestByteStep) {
    EXPECT_TRUE(quantise_neon_colours({}).empty());
    const std::vector<ColorTriple> colours = {
        {1, 0.5f, 0},
        {0.001f, 0.002f, 0.999f},
        {-3, 7, 0},
        {64 / 255.0f, 128 / 255.0f, 3 / 255.0f},
    };
    const std::vector<ColorTriple> expected = {
        {1, 128 / 255.0f, 0},
        // 0.255 rounds down, 0.51 up, 254.745 up.
        {0, 1 / 255.0f, 1},
        {0, 1, 0},
        {64 / 255.0f, 128 / 255.0f, 3 / 255.0f},
    };
    EXPECT_EQ(quantise_neon_colours(colours), expected);
    EXPECT_EQ(color_to_hex(colours[0]), "#ff8000");
    // A quantised colour is a fixed point.
    EXPECT_EQ(quantise_neon_colours(expected), expected);
}

}  // namespace
}  // namespace tandra
