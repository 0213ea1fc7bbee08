// Where the present pass puts the frame: copies in place, covered edges, frames of another size
// scaled by a map made from their size, windows placed inside their top-level window, views
// outside the window, the fixed-point rows, and the row table's growth.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "render/card/presenters/present_layout.h"

namespace tandra::present {
namespace {

PresentView view_of(uint8_t draw, std::array<uint32_t, 2> src, std::array<int32_t, 2> pos,
                    std::array<double, 4> covers, std::array<double, 4> m = {1, 0, 1, 0}) {
    PresentView view;
    view.size = {200, 150};
    view.draw = draw;
    view.src = src;
    view.pos = pos;
    view.covers = covers;
    view.m = m;
    return view;
}

TEST(LayoutPresent, CopiesAndCoveredEdgesSitWhereTheViewSays) {
    struct Case {
        const char* name;
        PresentView view;
        uint32_t fw, fh;
        PresentMode mode;
        std::array<int32_t, 4> rect;
        std::array<float, 4> covers;
        std::array<int32_t, 2> at;
    };
    PresentView inside_top_level = view_of(1, {20, 20}, {10, 10}, {10, 10, 20, 20});
    inside_top_level.at = {10, 10};
    const Case cases[] = {
        {"copy",
         view_of(1, {20, 10}, {5, 6}, {5, 6, 20, 10}),
         20,
         10,
         PresentMode::Copy,
         {5, 6, 20, 10},
         {0, 0, 20, 10},
         {5, 6}},
        {"copy clipped at the left",
         view_of(1, {20, 10}, {-5, 0}, {-5, 0, 20, 10}),
         20,
         10,
         PresentMode::Copy,
         {0, 0, 15, 10},
         {-5, 0, 15, 10},
         {-5, 0}},
        {"covered edges",
         view_of(2, {100, 50}, {10, 20}, {10.5, 20, 100, 50}),
         100,
         50,
         PresentMode::CopyCovered,
         {10, 20, 101, 50},
         {0.5, 0, 100.5, 50},
         {10, 20}},
        {"the window inside its top-level window",
         inside_top_level,
         20,
         20,
         PresentMode::Copy,
         {0, 0, 20, 20},
         {0, 0, 20, 20},
         {0, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<PresentLayout> layout = layout_present(c.view, c.fw, c.fh);
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->mode, c.mode) << c.name;
        EXPECT_EQ(layout->rect, c.rect) << c.name;
        EXPECT_EQ(layout->covers, c.covers) << c.name;
        EXPECT_EQ(layout->at, c.at) << c.name;
        EXPECT_TRUE(layout->fy.empty()) << c.name;
        EXPECT_EQ(layout->fdx, 0) << c.name;
    }
}

TEST(LayoutPresent, NothingIsDrawnWithoutAFrameADrawOrAnythingInsideTheWindow) {
    const PresentView copy = view_of(1, {20, 10}, {5, 6}, {5, 6, 20, 10});
    EXPECT_FALSE(layout_present(copy, 0, 10));
    EXPECT_FALSE(layout_present(copy, 20, 0));
    EXPECT_FALSE(layout_present(view_of(0, {20, 10}, {5, 6}, {5, 6, 20, 10}), 20, 10));
    EXPECT_FALSE(layout_present(view_of(1, {20, 10}, {500, 6}, {500, 6, 20, 10}), 20, 10));
    EXPECT_FALSE(layout_present(view_of(1, {20, 10}, {-20, 6}, {-20, 6, 20, 10}), 20, 10));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(layout_present(view_of(3, {20, 10}, {0, 0}, {nan, nan, nan, nan}), 20, 10));
}

TEST(LayoutPresent, AFrameOfAnotherSizeIsScaledIntoTheCoveredRectangle) {
    // Laid out for 200 x 100, given 100 x 50: half a source pixel per window pixel.
    const PresentView view = view_of(1, {200, 100}, {0, 0}, {0, 0, 200, 100});
    const std::optional<PresentLayout> layout = layout_present(view, 100, 50);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->mode, PresentMode::Scale);
    EXPECT_EQ(layout->rect, (std::array<int32_t, 4>{0, 0, 200, 100}));
    EXPECT_EQ(layout->fdx, 32768);
    EXPECT_EQ(layout->spans, (std::array<int32_t, 4>{0, 0, 200, 0}));
    // ((c + 0.5) x 0.5) in 16.16, less half a pixel.
    EXPECT_EQ(layout->fx, (std::array<int32_t, 4>{-16384, -16384, 100 * 65536 + 16384 - 32768, 0}));
    ASSERT_EQ(layout->fy.size(), 100u);
    EXPECT_EQ(layout->fy[0], -16384);
    EXPECT_EQ(layout->fy[1], 16384);
    EXPECT_EQ(layout->fy[99], 99 * 32768 - 16384);
}

TEST(LayoutPresent, ScaledEdgesSplitIntoThreeSpans) {
    const PresentView view =
        view_of(3, {64, 32}, {0, 0}, {10.25, 5, 128, 64}, {0.5, -5.125, 0.5, -2.5});
    const std::optional<PresentLayout> layout = layout_present(view, 64, 32);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->mode, PresentMode::Scale);
    EXPECT_EQ(layout->rect, (std::array<int32_t, 4>{10, 5, 129, 64}));
    EXPECT_EQ(layout->spans, (std::array<int32_t, 4>{10, 11, 138, 0}));
    auto fixed = [](double c) {
        return static_cast<int32_t>(((c + 0.5) * 0.5 - 5.125) * 65536.0) - 0x8000;
    };
    EXPECT_EQ(layout->fx, (std::array<int32_t, 4>{fixed(10), fixed(11), fixed(138), 0}));
    ASSERT_EQ(layout->fy.size(), 64u);
    EXPECT_EQ(layout->fy[0], static_cast<int32_t>(((5 + 0.5) * 0.5 - 2.5) * 65536.0) - 0x8000);
}

TEST(SaturatingI32, NaNIsZeroAndTheEndsHold) {
    EXPECT_EQ(saturating_i32(std::nan("")), 0);
    EXPECT_EQ(saturating_i32(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturating_i32(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(saturating_i32(-2.75), -2);
}

TEST(PresentUniforms, CarryTheLayoutAndTheBoundPictures) {
    const PresentView view = view_of(1, {20, 10}, {5, 6}, {5, 6, 20, 10});
    const PresentUniforms with =
        present_uniforms(view, layout_present(view, 20, 10), 20, 10, true, false);
    EXPECT_EQ(with.mode, 1u);
    EXPECT_EQ(with.overlay, 1u);
    EXPECT_EQ(with.underlay, 0u);
    EXPECT_EQ(with.rect[2], 20);
    EXPECT_EQ(with.src[0], 20u);
    const PresentUniforms without = present_uniforms(view, std::nullopt, 0, 0, false, true);
    EXPECT_EQ(without.mode, 0u);
    EXPECT_EQ(without.src[0], 1u);
    EXPECT_EQ(without.src[1], 1u);
    EXPECT_EQ(without.underlay, 1u);
    EXPECT_EQ(without.size[0], 200u);
}

TEST(PresentRows, TheTableIsNeverEmptyAndGrowsByPowersOfTwo) {
    EXPECT_EQ(present_rows(std::nullopt), std::vector<int32_t>{0});
    EXPECT_EQ(present_rows_capacity(4096, 1024), 4096u);
    EXPECT_EQ(present_rows_capacity(4096, 1025), 8192u);
    EXPECT_EQ(present_rows_capacity(4096, 3000), 16384u);
    EXPECT_EQ(present_rows_capacity(0, 1), 256u);
}

}  // namespace
}  // namespace tandra::present
