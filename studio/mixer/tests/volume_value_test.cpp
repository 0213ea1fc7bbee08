// The percentage a volume readout shows: the fader's position for the gain, in per cent.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "mixer/volume_value.h"

namespace tandra {
namespace {

struct Row {
    QJsonValue gain;
    int travel;
    const char* text;
};

TEST(VolumePercentText, EachGainReadsAsItsShareOfTheFaderTravel) {
    const Row rows[] = {
        {QJsonValue(QJsonValue::Null), 0, "0%"},
        {QJsonValue(QJsonValue::Undefined), 0, "0%"},
        {0.0, 1000, "100%"},
        {6.0, 1000, "100%"},
        {-0.1, 996, "100%"},
        {-0.5, 981, "98%"},
        {-6.0, 794, "79%"},
        {-18.0, 501, "50%"},
        {-60.0, 100, "10%"},
        {-80.0, 46, "5%"},
        {-120.0, 10, "1%"},
        {-140.0, 5, "1%"},
        {-141.0, 4, "0%"},
        {-200.0, 0, "0%"},
        {true, 1000, "100%"},
        {false, 1000, "100%"},
        {QStringLiteral("loud"), 1000, "100%"},
        {QJsonArray{-6.0}, 1000, "100%"},
        {QJsonObject{{"db", -6.0}}, 1000, "100%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(gainToTravel(row.gain), row.travel);
        EXPECT_EQ(volumePercentText(row.gain), QString::fromLatin1(row.text));
    }
}

TEST(VolumePercentText, TheReadoutShowsThePercentBesideTheDecibels) {
    VolumeValue value(1);
    value.setValue(-18.0);
    EXPECT_EQ(value.valueText(), "50%");
    value.setValue(QJsonValue(QJsonValue::Null));
    EXPECT_EQ(value.valueText(), "0%");
}

}  // namespace
}  // namespace tandra
