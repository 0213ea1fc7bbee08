#include "render/common/colours/gradient_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tandra::render {
namespace {

// A gradient whose colour tells where it was sampled.
uint32_t packed_position(float t) {
    return static_cast<uint32_t>(std::lround(t * 1000000.0f));
}
std::array<float, 4> float_position(float t) {
    return {t, 0, 0, 1};
}

TEST(GradientTables, FillTableRunsFromStartToEnd) {
    auto table = fill_table(packed_position);
    ASSERT_EQ(table.size(), 4096u);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[4095], 1000000u);
    EXPECT_EQ(table[2048], packed_position(2048.0f / 4095.0f));
    EXPECT_GT(table[2048], 500000u);
}

TEST(GradientTables, FillLookupRoundsAndLimits) {
    struct Case {
        float t;
        size_t index;
    };
    const Case cases[] = {{0.0f, 0},
                          {1.0f, 4095},
                          {0.5f, 2048},
                          {-0.5f, 0},
                          {7.0f, 4095},
                          {1e30f, 4095},
                          {-1e30f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(fill_table_index(c.t), c.index) << c.t;
    }
}

TEST(GradientTables, ScrollingRowTakesThePositionWithinThePeriod) {
    auto row = scrolling_gradient_row(float_position, 0, 3, {0, 100, 1, 10});
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[0][0], 0.905f, 1e-6);  // (0.5 - 10 + 100) / 100
    EXPECT_NEAR(row[1][0], 0.915f, 1e-6);
    // Past the period's end the pattern starts again.
    auto later = scrolling_gradient_row(float_position, 110, 111, {0, 100, 1, 10});
    EXPECT_NEAR(later[0][0], 0.005f, 1e-5);
    EXPECT_TRUE(scrolling_gradient_row(float_position, 5, 5, {0, 100, 1, 0}).empty());
    EXPECT_TRUE(scrolling_gradient_row(float_position, 5, 2, {0, 100, 1, 0}).empty());
}

TEST(GradientTables, AScrollingRowWithoutAPeriodTakesTheStart) {
    for (ScrollingGradient degenerate :
         {ScrollingGradient{0, 0, 1, 0}, ScrollingGradient{0, 100, 0, 3},
          ScrollingGradient{0, std::numeric_limits<float>::infinity(), 1, 0}}) {
        auto row = scrolling_gradient_row(float_position, 0, 2, degenerate);
        ASSERT_EQ(row.size(), 2u);
        EXPECT_EQ(row[0][0], 0.0f);
        EXPECT_EQ(row[1][0], 0.0f);
    }
}

}  // namespace
}  // namespace tandra::render
