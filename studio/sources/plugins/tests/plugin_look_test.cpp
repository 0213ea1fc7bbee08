// What the automation editor and copy look ask of a plug-in source, as tables.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "sources/plugins/plugin_look.h"
#include "sources/typed_values.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(PluginLook, SettingValuesReadShortly) {
    const QJsonObject choice{{"kind", "choice"},
                             {"options", QJsonArray{QJsonObject{{"value", "fast"}, {"label", "Fast"}}}}};
    EXPECT_EQ(describeSettingValue({}, typedBool(true)), QStringLiteral("on"));
    EXPECT_EQ(describeSettingValue(choice, typedEnum("fast")), QStringLiteral("Fast"));
    EXPECT_EQ(describeSettingValue({}, typedColor(QColor(255, 0, 0))), QStringLiteral("#ff0000"));
    EXPECT_EQ(describeSettingValue({}, typedFloat(3.14159)), QStringLiteral("3.142"));
    EXPECT_EQ(describeSettingValue({}, typedText("hi")), QStringLiteral("\u201Chi\u201D"));
    EXPECT_TRUE(isPluginTypeId("plugin.demo/wave"));
    EXPECT_FALSE(isPluginTypeId("plugin.demo"));
    EXPECT_EQ(automatableSetting({{"settings", QJsonArray{QJsonObject{{"key", "a"}, {"name", "A"}}}}}, "a")
                  .value("name").toString(),
              QStringLiteral("A"));
}

TEST(PluginLook, AnotherLayerOfTheTypeLendsItsLook) {
    const QJsonObject collection{
        {"sources",
         QJsonArray{QJsonObject{{"id", "me"}, {"type_id", "plugin.x/y"}, {"name", "Me"}},
                    QJsonObject{{"id", "b"}, {"type_id", "plugin.x/y"}, {"name", "beta"},
                                {"props", QJsonObject{{"values", QJsonObject{{"light", typedFloat(2)}}}}}},
                    QJsonObject{{"id", "a"}, {"type_id", "plugin.x/y"}, {"name", "Alpha"}},
                    QJsonObject{{"id", "o"}, {"type_id", "plugin.x/y"}, {"name", "Owned"}, {"owner", "a"}},
                    QJsonObject{{"id", "z"}, {"type_id", "tandra.text"}, {"name", "Zed"}}}}};
    const auto candidates = copyLookCandidates(collection, "plugin.x/y", "me");
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0].second, QStringLiteral("Alpha"));
    EXPECT_EQ(candidates[1].second, QStringLiteral("beta"));
    const QJsonArray commands = lookCommands(collection, "me", "b", {"light", "exposure"});
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0].toObject().value("key").toString(), QStringLiteral("exposure"));
    EXPECT_TRUE(commands[0].toObject().value("value").isNull());
    EXPECT_EQ(commands[1].toObject().value("value").toObject(), typedFloat(2));
    EXPECT_EQ(lookKeys({QJsonObject{{"key", "a"}, {"look", true}},
                        QJsonObject{{"type", "group"},
                                    {"props", QJsonArray{QJsonObject{{"key", "b"}, {"look", true}},
                                                         QJsonObject{{"key", "c"}}}}}}),
              (QStringList{"a", "b"}));
    EXPECT_EQ(readoutText({{"fps", "60"}}, "fps"), QStringLiteral("60"));
    EXPECT_EQ(readoutText({{"fps", ""}}, "fps"), QStringLiteral("\u2014"));
    EXPECT_EQ(collectionSource({{"sources", QJsonObject{{"k", QJsonObject{{"id", "k"}}}}}}, "k").value("id").toString(),
              QStringLiteral("k"));
}

}  // namespace
}  // namespace tandra
