// The one-unit wording of durations and the aurora's band strip.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>

#include "widgets/band_strip.h"
#include "widgets/duration_text.h"

namespace tandra {
namespace {

TEST(DurationText, WordsADurationInOneUnit) {
    const std::pair<qint64, const char*> cases[] = {
        {3600000, "1 hour"},        {7200000, "2 hours"},      {5400000, "90 minutes"},
        {60000, "1 minute"},        {90000, "90 seconds"},     {3601000, "3601 seconds"},
        {1000, "1 second"},         {0, "0 seconds"},          {1500, "1.5 seconds"},
        {250, "0.25 seconds"},      {1234567, "1234.57 seconds"}, {-60000, "-60 seconds"},
        {-1500, "-1.5 seconds"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(durationText(ms), QString::fromLatin1(text)) << ms;
    }
}

QImage painted(BandStrip& strip) {
    strip.resize(100, 16);
    QImage image(strip.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    strip.render(&image);
    return image;
}

TEST(BandStrip, OneBandFillsTheStripAndWeightsAreClamped) {
    BandStrip strip;
    EXPECT_EQ(strip.minimumHeight(), 16);
    EXPECT_EQ(strip.maximumHeight(), 16);
    strip.setBands({{QColor(255, 0, 0), 1.0}});
    QImage image = painted(strip);
    EXPECT_EQ(image.pixelColor(10, 8), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(90, 8), QColor(255, 0, 0));
    strip.setBands({{QColor(0, 0, 255), 1.7}, {QColor(0, 255, 0), -0.2}});
    image = painted(strip);
    EXPECT_EQ(image.pixelColor(5, 8), QColor(0, 0, 255));
    BandStrip empty;
    const QColor under = painted(empty).pixelColor(95, 8);
    EXPECT_EQ(image.pixelColor(95, 8), under);
}

TEST(BandStrip, TheSameBandsAgainChangeNothingButANotANumberAlwaysDoes) {
    BandStrip strip;
    strip.setBands({{Qt::red, 0.5}});
    strip.setBands({{Qt::red, 0.5}});
    EXPECT_EQ(strip.bands().size(), 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    strip.setBands({{Qt::red, nan}});
    strip.setBands({{Qt::red, nan}});
    EXPECT_TRUE(std::isnan(strip.bands().first().second));
}

}  // namespace
}  // namespace tandra
