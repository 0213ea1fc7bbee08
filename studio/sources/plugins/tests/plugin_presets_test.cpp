// Presets a schema declares, as tables, and a preset chosen and then edited in a section.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/core_client.h"
#include "sources/plugin_types.h"
#include "sources/plugins/plugin_presets.h"
#include "sources/plugins/plugin_section.h"
#include "sources/typed_values.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

QJsonObject selector() {
    return {{"key", "mode"},
            {"type", "enum"},
            {"label", "Mode"},
            {"options", QJsonArray{QJsonObject{{"value", "calm"}, {"label", "Calm"}},
                                   QJsonObject{{"value", "wild"}, {"label", "Wild"}},
                                   QJsonObject{{"value", "own"}, {"label", "Custom"}}}},
            {"presets", QJsonObject{{"calm", QJsonObject{{"speed", typedFloat(1)}}},
                                    {"wild", QJsonObject{{"speed", typedFloat(9)}}}}},
            {"default", "calm"}};
}

TEST(PluginPresets, OptionsSetTheirValuesAndEditsTurnToCustom) {
    EXPECT_EQ(customOption(selector()), QStringLiteral("own"));
    EXPECT_TRUE(anyPresetSets(selector(), "speed"));
    EXPECT_FALSE(anyPresetSets(selector(), "colour"));
    EXPECT_EQ(presetValuesFor(selector(), "wild"),
              (QJsonObject{{"speed", typedFloat(9)}, {"mode", typedEnum("wild")}}));
    EXPECT_TRUE(presetValuesFor(selector(), "own").isEmpty());
    EXPECT_EQ(presetEditBatch(selector(), "wild", "speed", typedFloat(5)),
              (QJsonObject{{"speed", typedFloat(5)}, {"mode", typedEnum("own")}}));
    EXPECT_TRUE(presetEditBatch(selector(), "own", "speed", typedFloat(5)).isEmpty());
    EXPECT_TRUE(presetEditBatch(selector(), "wild", "colour", typedFloat(5)).isEmpty());
    EXPECT_TRUE(presetEditBatch(selector(), "wild", "mode", typedEnum("calm")).isEmpty());
}

TEST(PluginPresets, ASectionShowsThePresetAndWritesItWhole) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QString wave = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f0a1");
    ASSERT_TRUE(client.transact(
        "Wave", QJsonArray{QJsonObject{{"cmd", "create_source"}, {"id", wave},
                                       {"type_id", "plugin.demo/wave"}, {"name", "Wave"}}}));
    setPluginHostRequest([](const QByteArray&) {
        const QJsonObject answer{
            {"name", "Wave"},
            {"plugin", QJsonObject{{"name", "Demo"}, {"version", "1.0"}}},
            {"schema", QJsonObject{{"props", QJsonArray{selector(),
                                                         QJsonObject{{"key", "speed"}, {"type", "float"},
                                                                     {"label", "Speed"}, {"max", 10}}}}}}};
        return QJsonDocument(answer).toJson(QJsonDocument::Compact);
    });
    PluginSection section(client, wave, "plugin.demo/wave");
    auto* speed = qobject_cast<QDoubleSpinBox*>(section.control("speed"));
    ASSERT_NE(speed, nullptr);
    EXPECT_DOUBLE_EQ(speed->value(), 1.0);  // the default option's preset
    auto* mode = qobject_cast<QComboBox*>(section.control("mode"));
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    const auto stored = [&](const char* key) {
        return client.readers().source(wave).value("props").toObject().value("values").toObject()
            .value(key).toObject();
    };
    EXPECT_EQ(stored("speed"), typedFloat(9));
    EXPECT_EQ(stored("mode"), typedEnum("wild"));
    section.refresh();
    EXPECT_DOUBLE_EQ(speed->value(), 9.0);
    speed->setValue(4);
    EXPECT_EQ(stored("speed"), typedFloat(4));
    EXPECT_EQ(stored("mode"), typedEnum("own"));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Change speed"));
    setPluginHostRequest({});
}

}  // namespace
}  // namespace tandra
