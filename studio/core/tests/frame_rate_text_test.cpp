// Frame rates as the chrome writes them.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QStringList>

#include "core/frame_rate_text.h"

namespace tandra {
namespace {

TEST(FrameRateText, WholeRatesAreIntegersAndOthersKeepTheirDecimals) {
    const struct {
        double num;
        double den;
        const char* text;
    } cases[] = {{60, 1, "60"},          {30, 1, "30"},           {60000, 1000, "60"},
                 {30000, 1001, "29.97"}, {24000, 1001, "23.976"}, {60000, 1001, "59.94"},
                 {25, 2, "12.5"},        {30, 0, "30"},           {48000, 2002, "23.976"},
                 {120, 2, "60"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatFrameRate(c.num, c.den), c.text) << c.num << "/" << c.den;
    }
}

QStringList rateTexts(const QList<CanvasRate>& rates) {
    QStringList texts;
    for (const CanvasRate& rate : rates) {
        texts << QStringLiteral("%1/%2").arg(rate.num).arg(rate.den);
    }
    return texts;
}

TEST(FrameRateText, AVerticalCanvasRunsAtTheMainRateOrAWholeFractionOfIt) {
    const struct {
        CanvasRate main;
        QStringList rates;
    } cases[] = {
        {{60, 1}, {"60/1", "30/1", "20/1", "15/1"}},
        {{50, 1}, {"50/1", "25/1"}},
        {{120, 2}, {"60/1", "30/1", "20/1", "15/1"}},
        {{60000, 1001}, {"60000/1001", "30000/1001"}},
        {{30000, 1001}, {"30000/1001", "15000/1001"}},
        {{240, 1}, {"240/1", "120/1", "80/1", "60/1", "48/1", "30/1", "24/1"}},
        {{1, 1}, {"1/1"}},
        {{0, 1}, {}},
        {{30, 0}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rateTexts(verticalFrameRates(c.main)), c.rates)
            << c.main.num << "/" << c.main.den;
    }
}

TEST(FrameRateText, DividesOnlyIntoAWholeNumberOfTimes) {
    const struct {
        CanvasRate rate;
        CanvasRate main;
        bool divides;
    } cases[] = {
        {{30, 1}, {60, 1}, true},        {{60, 1}, {60, 1}, true},
        {{60, 1}, {30, 1}, false},       {{50, 1}, {60, 1}, false},
        {{40, 1}, {60, 1}, false},       {{30000, 1001}, {60000, 1001}, true},
        {{30, 1}, {60000, 1001}, false}, {{0, 1}, {60, 1}, false},
        {{30, 1}, {60, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dividesFrameRate(c.rate, c.main), c.divides)
            << c.rate.num << "/" << c.rate.den << " into " << c.main.num << "/" << c.main.den;
    }
    EXPECT_TRUE(CanvasRate({30000, 1001}).sameAs({60000, 2002}));
    EXPECT_EQ(reduceFrameRate({60000, 2002}).den, 1001);
    EXPECT_EQ(reduceFrameRate({0, 4}).den, 4);
}

}  // namespace
}  // namespace tandra
