// The plug-in section's values as tables: defaults by kind, commands, changes, suffixes, steps.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "sources/plugins/plugin_values.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(PluginValues, EachKindGetsItsTypedDefault) {
    const struct {
        QJsonObject prop;
        QJsonObject value;
    } cases[] = {
        {{{"type", "bool"}}, {{"t", "bool"}, {"v", false}}},
        {{{"type", "int"}, {"default", -2.7}}, {{"t", "int"}, {"v", -2}}},
        {{{"type", "float"}, {"default", 0.5}}, {{"t", "float"}, {"v", 0.5}}},
        {{{"type", "enum"}, {"default", "fast"}}, {{"t", "enum"}, {"v", "fast"}}},
        {{{"type", "url"}, {"default", "https://x"}}, {{"t", "url"}, {"v", "https://x"}}},
        {{{"type", "noderef"}, {"default", "ignored"}}, {{"t", "node_ref"}, {"v", QJsonValue::Null}}},
        {{{"type", "list"}}, {{"t", "opaque"}, {"v", QJsonArray{}}}},
        {{{"type", "secret"}}, {{"t", "opaque"}, {"v", QJsonObject{}}}},
        {{{"type", "robot"}, {"default", "hi"}}, {{"t", "text"}, {"v", "hi"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defaultValueOf(c.prop), c.value) << c.prop.value("type").toString().toStdString();
    }
    const QJsonObject colour = defaultValueOf({{"type", "color"}, {"default", "red"}});
    EXPECT_EQ(colourFromValue(colour), QColor::fromRgbF(0, 0, 0, 1));
}

TEST(PluginValues, CommandsAndChangesFollowTheValues) {
    const QJsonObject values{{"a", QJsonObject{{"t", "int"}, {"v", 1}}}, {"b", QJsonValue::Null}};
    const QJsonArray commands = setPropertyCommands("n", values);
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[1].toObject().value("value"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(commands[0].toObject().value("key").toString(), QStringLiteral("a"));
    const QJsonObject one{{"t", "int"}, {"v", 1}};
    const QJsonObject two{{"t", "int"}, {"v", 2}};
    EXPECT_EQ(valueDiff({{"a", one}, {"gone", one}, {"lost", one}}, {{"a", two}, {"new", one}},
                        {{"gone", two}}),
              (QJsonObject{{"a", two}, {"new", one}, {"gone", two}}));
    EXPECT_TRUE(valueDiff({{"a", one}}, {{"a", one}}, {}).isEmpty());
}

TEST(PluginValues, UnitsAndStepsShowAsNumbersDo) {
    EXPECT_EQ(unitSuffix("percent"), QStringLiteral(" %"));
    EXPECT_EQ(unitSuffix("degrees"), QStringLiteral("\u00B0"));
    EXPECT_EQ(unitSuffix("db"), QStringLiteral(" dB"));
    EXPECT_EQ(unitSuffix("Percent"), QString());
    const struct {
        double step;
        int decimals;
    } steps[] = {{0.1, 1}, {0.25, 1}, {0.05, 2}, {0.001, 3}, {0.00001, 4}, {0.5, 1}, {2, 0}, {0, 0}};
    for (const auto& s : steps) {
        EXPECT_EQ(decimalsForStep(s.step), s.decimals) << s.step;
    }
    EXPECT_FALSE(hasStoredValue("readout"));
    EXPECT_TRUE(hasStoredValue("int"));
    EXPECT_EQ(pluginCoalesceKey("n", "k"), QStringLiteral("plugin:n:k"));
}

}  // namespace
}  // namespace tandra
