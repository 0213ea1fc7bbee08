// The frame-rate values every window shows and offers: the display text, the usable range, the
// whole fractions of a main rate and the rates a vertical canvas may run at beside it, each over
// the values a user meets (broadcast rates, rates above the range, unusable parts).

#include <gtest/gtest.h>

#include <QStringList>

#include "core/frame_rate_text.h"
#include "settings/frame_rate_dialog.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QStringList shownRates(const QList<FrameRate>& rates) {
    QStringList texts;
    for (const FrameRate& rate : rates) {
        texts << formatFrameRate(rate);
    }
    return texts;
}

TEST(FrameRateValues, ReadAsPeopleReadThem) {
    const struct {
        FrameRate rate;
        const char* text;
    } cases[] = {
        {{60, 1}, "60"},          {{30000, 1001}, "29.97"}, {{60000, 1001}, "59.94"},
        {{24000, 1001}, "23.976"}, {{48000, 1001}, "47.95"}, {{120000, 1001}, "119.88"},
        {{60, 2}, "30"},          {{25, 2}, "12.5"},        {{2997, 100}, "29.97"},
        {{0, 1}, "0"},            {{48000, 2002}, "23.976"}, {{12000, 1001}, "11.99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFrameRate(c.rate), c.text) << c.rate.num << "/" << c.rate.den;
    }
    EXPECT_EQ(normalizeRate({60000, 2002}).num, 30000);
    EXPECT_EQ(normalizeRate({0, 4}).den, 4) << "unusable parts stay as they are";
}

TEST(FrameRateValues, AWholeFractionRunsAWholeNumberOfTimesIntoTheMainRate) {
    const struct {
        FrameRate rate;
        FrameRate main;
        bool whole;
    } cases[] = {
        {{30, 1}, {60, 1}, true},          {{60, 1}, {30, 1}, false},
        {{50, 1}, {60, 1}, false},         {{30000, 1001}, {60000, 1001}, true},
        {{60, 1}, {60, 1}, true},          {{60, 1}, {120, 2}, true},
        {{1, 0}, {60, 1}, false},          {{30, 1}, {0, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isWholeFractionOf(c.rate, c.main), c.whole)
            << c.rate.num << "/" << c.rate.den << " beside " << c.main.num << "/" << c.main.den;
    }
}

TEST(FrameRateValues, AVerticalCanvasIsOfferedTheUsableWholeFractions) {
    const struct {
        FrameRate main;
        QStringList rates;
    } cases[] = {
        {{60, 1}, {"60", "30", "20", "15"}},
        {{50, 1}, {"50", "25"}},
        {{60000, 1001}, {"59.94", "29.97"}},
        {{30, 1}, {"30", "15", "10"}},
        {{120, 1}, {"120", "60", "40", "30", "24"}},
        {{24, 1}, {"24", "12", "8", "6"}},
        {{25, 1}, {"25", "12.5"}},
        {{24000, 1001}, {"23.976", "11.99"}},
        {{240, 1}, {"240", "120", "80", "60", "48", "30", "24"}},
        // Above the range itself, its usable fractions are still offered.
        {{300, 1}, {"150", "100", "75", "60", "50", "30", "25"}},
        {{0, 0}, {}},
        {{30, 0}, {}},
    };
    for (const auto& c : cases) {
        const QList<FrameRate> rates = ratesBeside(c.main);
        EXPECT_EQ(shownRates(rates), c.rates) << c.main.num << "/" << c.main.den;
        for (const FrameRate& rate : rates) {
            EXPECT_EQ(frameRateError(rate), "") << rate.num << "/" << rate.den;
            EXPECT_TRUE(isWholeFractionOf(rate, c.main));
        }
    }
}

}  // namespace
}  // namespace tandra
