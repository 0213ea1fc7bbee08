// The fader's law and the texts of a gain, at the decibel points the mixer promises.

#include <gtest/gtest.h>

#include <QJsonValue>
#include <QString>

#include <cmath>

#include "mixer/gain_law.h"

namespace tandra {
namespace {

const QString kMinus(QChar(0x2212));

struct Point {
    int position;
    double gain;  // NAN: silence
    const char* percent;
    QString decibels;
};

TEST(GainLaw, TheTravelPointsGiveTheirGainsAndTexts) {
    const Point points[] = {
        {1000, 0.0, "100%", "0.0 dB"},
        {999, -0.026, "100%", "0.0 dB"},
        {794, -6.01, "79%", kMinus + "6.0 dB"},
        {500, -18.06, "50%", kMinus + "18.1 dB"},
        {100, -60.0, "10%", kMinus + "60.0 dB"},
        {10, -120.0, "1%", kMinus + "120.0 dB"},
        {1, -180.0, "0%", kMinus + "180.0 dB"},
        {0, NAN, "0%", QStringLiteral("-") + QChar(0x221E) + " dB"},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(point.position);
        const QJsonValue gain = gainFromPosition(point.position);
        if (std::isnan(point.gain)) {
            EXPECT_TRUE(gain.isNull());
        } else {
            ASSERT_TRUE(gain.isDouble());
            EXPECT_NEAR(gain.toDouble(), point.gain, 0.005);
        }
        EXPECT_EQ(positionFromGain(gain), point.position);
        EXPECT_EQ(percentText(gain), QString::fromLatin1(point.percent));
        EXPECT_EQ(decibelText(gain), point.decibels);
    }
}

TEST(GainLaw, GainsOutsideTheTravelAreClamped) {
    EXPECT_EQ(positionFromGain(QJsonValue(6.0)), 1000);
    EXPECT_EQ(positionFromGain(QJsonValue(-200.0)), 0);
    EXPECT_EQ(positionFromGain(QJsonValue()), 0);
    EXPECT_EQ(positionFromGain(QJsonValue(QStringLiteral("loud"))), 0);
    EXPECT_EQ(decibelText(QJsonValue(-0.04)), "0.0 dB");  // never a negative zero
    EXPECT_EQ(decibelText(QJsonValue(3.0)), "3.0 dB");    // a stored gain above 0 dB shows
}

TEST(GainLaw, TheAmplitudeIsCappedAtUnity) {
    EXPECT_DOUBLE_EQ(amplitudeFromGain(QJsonValue(0.0)), 1.0);
    EXPECT_DOUBLE_EQ(amplitudeFromGain(QJsonValue(6.0)), 1.0);
    EXPECT_NEAR(amplitudeFromGain(QJsonValue(-20.0)), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(amplitudeFromGain(QJsonValue(QJsonValue::Null)), 0.0);
}

TEST(GainLaw, ThePeakReadoutDropsToMinusInfinityAtTheScaleFloor) {
    EXPECT_EQ(peakText(-6.04), kMinus + "6.0");
    EXPECT_EQ(peakText(-60.0), kMinus + QChar(0x221E));
    EXPECT_EQ(peakText(-120.0), kMinus + QChar(0x221E));
    EXPECT_EQ(peakText(-0.01), "0.0");
}

}  // namespace
}  // namespace tandra
