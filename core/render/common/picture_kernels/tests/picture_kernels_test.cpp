#include "render/common/picture_kernels/picture_kernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

using Bytes = std::vector<uint8_t>;

// Pixels of the given alphas, colour bytes 9.
Bytes with_alphas(std::initializer_list<uint8_t> alphas, size_t stride = 4) {
    Bytes out;
    for (uint8_t a : alphas) {
        out.insert(out.end(), {9, 9, 9, a});
        out.resize(out.size() + stride - 4, 0);
    }
    return out;
}

TEST(PictureKernels, MasksAndSeedsReadWholePixelsWithinTheLimit) {
    const Bytes p = with_alphas({0, 127, 128, 255});
    EXPECT_EQ(alpha_on_mask(p, 4, 100), (Bytes{0, 0, 1, 1}));
    EXPECT_EQ(alpha_on_mask(p, 4, 2), (Bytes{0, 0}));
    // A trailing partial pixel is not read.
    Bytes partial = p;
    partial.resize(p.size() - 1);
    EXPECT_EQ(alpha_on_mask(partial, 4, 100), (Bytes{0, 0, 1}));
    // A wider stride: alpha is the fourth byte of each.
    EXPECT_EQ(alpha_on_mask(with_alphas({200, 3}, 6), 6, 100), (Bytes{1, 0}));
    EXPECT_TRUE(alpha_on_mask(p, 3, 100).empty());  // no whole pixel has an alpha
    EXPECT_EQ(distance_seed(p, 4, 100), (std::vector<double>{1e12, 1e12, 0, 0}));
}

TEST(PictureKernels, RunsAreReadDownAColumnCapped) {
    // Three rows of four.
    const std::vector<uint32_t> table{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(capped_column(table, 4, 1, 0, 3, 100), (std::vector<uint32_t>{2, 6, 10}));
    EXPECT_EQ(capped_column(table, 4, 3, 1, 3, 9), (std::vector<uint32_t>{8, 9}));
    EXPECT_EQ(capped_column(table, 4, 2, 2, 10, 100), (std::vector<uint32_t>{11}));  // table ends
    EXPECT_TRUE(capped_column(table, 4, 4, 0, 3, 100).empty());                      // past the row
    EXPECT_TRUE(capped_column(table, 4, 0, SIZE_MAX - 1, SIZE_MAX, 100).empty());
    EXPECT_TRUE(capped_column(table, 40, 30, 0, 2, 100).empty());  // the column is past the table
}

TEST(PictureKernels, GapsAreTheShorterOfTheTwoWaysAtUnlitPixels) {
    const uint32_t none = no_bounded_run;
    const Bytes lit{1, 0, 0, 1, 0, 1};
    const std::vector<uint32_t> across{0, 2, 2, 0, none, 0};
    const std::vector<uint32_t> down{0, 5, 1, 0, none, 0};
    EXPECT_EQ(gap_widths(lit, across, down, 0), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(gap_widths(lit, across, down, 2), (std::vector<uint32_t>{1}));
    // No unlit pixel bounded on any side: no widths.
    EXPECT_TRUE(gap_widths(Bytes{0, 0}, std::vector<uint32_t>{none, none},
                           std::vector<uint32_t>{none, none}, 0)
                    .empty());
}

TEST(PictureKernels, ChunksAreMarkedWhenAnyByteIsOne) {
    EXPECT_EQ(any_marked_chunk(Bytes{0, 0, 1, 0, 2, 0, 1}, 2),
              (Bytes{0, 1, 0}));  // last is partial
    EXPECT_TRUE(any_marked_chunk(Bytes{1, 1}, 0).empty());
}

TEST(PictureKernels, TheSecondPeakLiesOutsideTheBlockAroundThePeak) {
    ColourHistogram h{};
    h[0] = 1000;          // the peak, in a corner
    h[2 * 32 + 2] = 900;  // inside the block
    h[3 * 32 + 0] = 700;  // three rows away
    h[1 * 32 + 3] = 800;  // three columns away
    EXPECT_EQ(second_peak_outside(h, 0, 0, 0, 1024), 800u);
    EXPECT_EQ(second_peak_outside(h, 0, 850, 0, 1024), 850u);       // the starting value
    EXPECT_EQ(second_peak_outside(h, 0, 0, 64, 1024), 700u);        // bins from row 2 on
    EXPECT_EQ(second_peak_outside(h, 33 * 32, 0, 0, 5000), 1000u);  // the range is kept in the grid
}

}  // namespace
}  // namespace tandra::render
