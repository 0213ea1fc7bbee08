// Typed volumes: percentages of the travel, decibels in their spellings, silence, and what does
// not parse.

#include <gtest/gtest.h>

#include <QJsonValue>
#include <QString>

#include <cmath>

#include "mixer/gain_law.h"
#include "mixer/volume_text.h"

namespace tandra {
namespace {

struct Typed {
    QString text;
    int position;  // the fader position the stored gain sits on; 0 is silence
};

TEST(VolumeText, TypedVolumesSnapToTheFadersTravel) {
    const QString minus(QChar(0x2212));
    const QString infinity(QChar(0x221E));
    const Typed cases[] = {
        {"50%", 500},      {"0%", 0},          {"0.0%", 0},         {"100%", 1000},
        {"-6", 794},       {"-6 dB", 794},     {"-6 DB", 794},      {" - 6   d B ", 794},
        {"-6,0", 794},     {minus + "6", 794}, {"+3", 1000},        {"3 dB", 1000},
        {"-96", 25},       {"-96.01", 0},      {"-120", 0},         {"-inf", 0},
        {"-INF", 0},       {"-" + infinity, 0}, {"-" + infinity + " dB", 0}, {"-inf dB", 0},
    };
    for (const Typed& typed : cases) {
        SCOPED_TRACE(typed.text.toStdString());
        QJsonValue gain(QStringLiteral("untouched"));
        ASSERT_TRUE(parseVolumeText(typed.text, gain));
        EXPECT_EQ(positionFromGain(gain), typed.position);
        EXPECT_EQ(gain, gainFromPosition(typed.position));
    }
    QJsonValue gain;
    ASSERT_TRUE(parseVolumeText("-6", gain));
    EXPECT_NEAR(gain.toDouble(), -6.0108, 0.0001);
    ASSERT_TRUE(parseVolumeText("50%", gain));
    EXPECT_NEAR(gain.toDouble(), -18.06, 0.005);
}

TEST(VolumeText, TextsThatAreNoVolumeLeaveTheGainAlone) {
    for (const QString& text : {QStringLiteral("100.5%"), QStringLiteral("101%"),
                               QStringLiteral("6e1"), QStringLiteral("--6"),
                               QStringLiteral("loud"), QString(), QStringLiteral("-5%")}) {
        SCOPED_TRACE(text.toStdString());
        QJsonValue gain(QStringLiteral("untouched"));
        EXPECT_FALSE(parseVolumeText(text, gain));
        EXPECT_EQ(gain, QJsonValue(QStringLiteral("untouched")));
    }
}

}  // namespace
}  // namespace tandra
