#include "clock/grid/frame_period.h"

#include <gtest/gtest.h>

#include <optional>

#include "clock/grid/grid_time.h"

namespace tandra::clock {
namespace {

TEST(FramePeriod, CanvasRatesGiveTheirPeriodAndImpossibleRatesGiveNone) {
    struct Case {
        uint32_t numerator;
        uint32_t denominator;
        std::optional<uint64_t> period_ns;
    };
    const Case cases[] = {
        {30, 1, 33'333'333},
        {60000, 1001, 16'683'333},
        {60, 1, 16'666'667},
        {24000, 1001, 41'708'333},
        {1, 10, 10'000'000'000},
        {1000, 1, 1'000'000},
        {0, 1, std::nullopt},
        {30, 0, std::nullopt},
        {4'294'967'295u, 1, std::nullopt},  // rounds to a 0 ns period
        {1, 4'294'967'295u, std::nullopt},  // one frame in 136 years
        {1, 11, std::nullopt},
        {1001, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<GridDuration> period = frame_period(c.numerator, c.denominator);
        ASSERT_EQ(period.has_value(), c.period_ns.has_value())
            << c.numerator << "/" << c.denominator;
        if (period) {
            EXPECT_EQ(total_ns(*period), *c.period_ns) << c.numerator << "/" << c.denominator;
        }
    }
}

TEST(GridTime, ProductsAndSumsPastTheRangeAreErrorsWithTheirTexts) {
    EXPECT_EQ(scale_duration(GridDuration{UINT64_MAX / 2, 0}, 3).error().message,
              "overflow when multiplying duration by scalar");
    EXPECT_EQ(add_duration(GridInstant{UINT64_MAX, 999'999'999}, GridDuration{0, 1})
                  .error()
                  .message,
              "overflow when adding duration to instant");
    // The nanoseconds' carry goes into the seconds.
    EXPECT_EQ(*scale_duration(duration_from_ns(33'333'333), 90), (GridDuration{2, 999'999'970}));
    EXPECT_EQ(*add_duration(GridInstant{1, 600'000'000}, GridDuration{0, 500'000'000}),
              (GridInstant{2, 100'000'000}));
}

}  // namespace
}  // namespace tandra::clock
