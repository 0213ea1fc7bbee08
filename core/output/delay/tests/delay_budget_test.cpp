#include "output/delay/delay_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace tandra::output {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(DelayBudget, TwiceTheBytesPerSecondForEachWholeSecondWithHeadroom) {
    EXPECT_EQ(delay_budget(6000000, seconds(30)), 1500000u * 30 + 16777216);
    // The video and the sound of a stream together.
    EXPECT_EQ(delay_budget(6160000, seconds(30)), 1540000u * 30 + 16777216);
}

TEST(DelayBudget, PerSecondIsRoundedDownToAnEvenNumber) {
    EXPECT_EQ(delay_bytes_per_second(6000012), 1500002u);  // 1500003 rounded down to even
    EXPECT_EQ(delay_bytes_per_second(6000011), 1500002u);
    EXPECT_EQ(delay_bytes_per_second(6000008), 1500002u);
}

TEST(DelayBudget, SmallOrNoBitRateCountsAs250000BytesASecond) {
    EXPECT_EQ(delay_bytes_per_second(0), 250000u);
    EXPECT_EQ(delay_bytes_per_second(1000000), 250000u);
    EXPECT_EQ(delay_bytes_per_second(1000004), 250000u);
    EXPECT_EQ(delay_budget(0, seconds(10)), 250000u * 10 + 16777216);
}

TEST(DelayBudget, WholeSecondsOfTheDelayAtLeastOne) {
    EXPECT_EQ(delay_budget(8000000, milliseconds(500)), 2000000u + 16777216);
    EXPECT_EQ(delay_budget(8000000, milliseconds(30900)), 2000000u * 30 + 16777216);
}

TEST(DelayBudget, NoDelayHasNoBudget) {
    EXPECT_EQ(delay_budget(6000000, seconds(0)), std::nullopt);
    EXPECT_EQ(delay_budget(6000000, seconds(-3)), std::nullopt);
}

TEST(DelayBudget, AnAbsurdRateSaturatesInsteadOfWrapping) {
    EXPECT_EQ(delay_budget(std::numeric_limits<uint64_t>::max(), seconds(1000000)),
              std::numeric_limits<uint64_t>::max());
}

}  // namespace
}  // namespace tandra::output
