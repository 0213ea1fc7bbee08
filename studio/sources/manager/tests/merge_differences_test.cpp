// The merge dialog's lines on how the members of a group differ, as tables.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "sources/manager/merge_differences.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QJsonObject source(const QString& id, const QJsonObject& values, const QJsonObject& audio = {}) {
    return {{"id", id}, {"name", id}, {"audio", audio},
            {"filters", QJsonArray{QJsonObject{{"name", "Blur"}}}},
            {"props", QJsonObject{{"values", values}}}};
}

QJsonObject typed(const char* kind, const QJsonValue& value) {
    return {{"t", kind}, {"v", value}};
}

TEST(MergeDifferences, ValueTextsAreShortAndReadable) {
    const struct {
        QJsonValue value;
        const char* text;
    } cases[] = {
        {true, "on"},
        {false, "off"},
        {1920, "1920"},
        {0.5, "0.5"},
        {1234567, "1.23457e+06"},
        {"", "(empty)"},
        {"cam", "cam"},
        {QJsonValue::Null, "(not set)"},
        {QJsonValue::Undefined, "(not set)"},
        {QJsonArray{}, "none"},
        {QJsonArray{"a", 2, true}, "a, 2, true"},
        {QJsonObject{{"x", 1}}, "{\"x\":1}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingValueText(c.value), QString::fromUtf8(c.text));
    }
}

TEST(MergeDifferences, ASettingIsReadWhereItsKeyPoints) {
    const QJsonObject record =
        source("a", {{"device", typed("text", "/dev/video0")}}, {{"gain_db", -3}});
    EXPECT_EQ(settingValue(record, "device"), QJsonValue("/dev/video0"));
    EXPECT_EQ(settingValue(record, "audio"), QJsonValue(QJsonObject{{"gain_db", -3}}));
    EXPECT_EQ(settingValue(record, "filters"), QJsonValue(QJsonArray{"Blur"}));
    EXPECT_TRUE(settingValue(record, "missing").isUndefined());
}

TEST(MergeDifferences, EveryMemberGetsALinePerDifferingSetting) {
    const QJsonObject collection{
        {"sources",
         QJsonArray{source("a", {{"resolution", typed("text", "1920x1080")}},
                           {{"gain_db", -3}, {"muted", false}}),
                    source("b", {{"resolution", typed("text", "1280x720")}},
                           {{"gain_db", 0}, {"muted", false}, {"mono", true}})}}};
    const QJsonObject group{{"members", QJsonArray{"a", "b"}},
                            {"type_id", "tandra.camera"},
                            {"differences", QJsonArray{"resolution", "audio"}}};
    const QHash<QString, QStringList> lines = settingsDifferences(group, collection);
    ASSERT_EQ(lines.value("a").size(), 2);
    EXPECT_TRUE(lines.value("a")[0].endsWith(QStringLiteral("</b>: 1920x1080"))) << lines.value("a")[0].toStdString();
    EXPECT_TRUE(lines.value("b")[0].endsWith(QStringLiteral("</b>: 1280x720")));
    // Only the inner keys that differ, sorted: "gain_db" and "mono"; a missing one is "(not set)".
    EXPECT_TRUE(lines.value("a")[1].contains(QStringLiteral("-3 dB"))) << lines.value("a")[1].toStdString();
    EXPECT_TRUE(lines.value("a")[1].contains(QStringLiteral("(not set)")));
    EXPECT_FALSE(lines.value("a")[1].contains(QStringLiteral("off")));
    EXPECT_TRUE(lines.value("b")[1].contains(QStringLiteral("0 dB")));
}

}  // namespace
}  // namespace tandra
