#include "render/common/conversions/pixel_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PixelBytes, OpaqueMaskMarksPixelsWithAnyAlpha) {
    Bytes pixels{10, 20, 30, 0, 0, 0, 0, 1};
    EXPECT_EQ(opaque_mask(pixels, 4, 2), (Bytes{0, 1}));
    // Fewer whole pixels than asked for give a shorter mask; a count below them cuts it.
    EXPECT_EQ(opaque_mask(pixels, 4, 5), (Bytes{0, 1}));
    EXPECT_EQ(opaque_mask(pixels, 4, 1), (Bytes{0}));
    Bytes partial{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(opaque_mask(partial, 4, 2), (Bytes{1}));
}

TEST(PixelBytes, AlphaPlaneIgnoresATrailingPartialPixel) {
    Bytes seven{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(alpha_plane(seven, 4), (Bytes{4}));
    Bytes two{1, 2, 3, 40, 5, 6, 7, 80};
    EXPECT_EQ(alpha_plane(two, 4), (Bytes{40, 80}));
    EXPECT_EQ(alpha_plane({}, 4), Bytes{});
}

TEST(PixelBytes, RepeatBytesCutsTheLastCopyShort) {
    Bytes pattern{1, 2, 3, 4};
    EXPECT_EQ(repeat_bytes(pattern, 6), (Bytes{1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(repeat_bytes(pattern, 8), (Bytes{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(repeat_bytes(pattern, 0), Bytes{});
    EXPECT_EQ(repeat_bytes({}, 2), (Bytes{0, 0}));
}

}  // namespace
}  // namespace tandra::render
