// Frame rates as the chrome writes them.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include "core/frame_rate_text.h"

namespace tandra {
namespace {

TEST(FrameRateText, WholeRatesAreIntegersAndOthersKeepTheirDecimals) {
    const struct {
        double num;
        double den;
        const char* text;
    } cases[] = {{60, 1, "60"},           {30, 1, "30"},
                 {60000, 1000, "60"},     {30000, 1001, "29.97"},
                 {24000, 1001, "23.976"}, {60000, 1001, "59.94"},
                 {25, 2, "12.5"},         {30, 0, "30"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatFrameRate(c.num, c.den), c.text) << c.num << "/" << c.den;
    }
}

}  // namespace
}  // namespace tandra
