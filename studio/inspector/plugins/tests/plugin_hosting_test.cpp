// The inspector hosting plug-in settings over a stand-in plug-in host and the core in memory: a
// plug-in source's "Plugin" section with the plug-in's controls, which follow an undo, and a
// plug-in filter's card carrying the same section for the filter.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>

#include "core/core_client.h"
#include "inspector/filters/filter_commands.h"
#include "inspector/filters/filters_section.h"
#include "inspector/inspector_panel.h"
#include "inspector/plugins/plugin_hosting.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/plugin_types.h"
#include "sources/plugins/plugin_section.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

const QString hostedSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f7");
const QString hostedLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f7");

class PluginHosting : public ::testing::Test {
  protected:
    void SetUp() override {
        setPluginHostRequest([](const QByteArray&) {
            const QJsonObject schema{
                {"name", "Wave"},
                {"plugin", QJsonObject{{"name", "Demo"}, {"version", "1.0"}}},
                {"schema", QJsonObject{{"props", QJsonArray{QJsonObject{{"key", "grid"},
                                                                        {"type", "bool"},
                                                                        {"label", "Grid"}}}}}}};
            return QJsonDocument(schema).toJson(QJsonDocument::Compact);
        });
        const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject layer = testing_support::fullLayer(ids.one, canvas, hostedLayer, hostedSource);
        QJsonObject item = layer.value("item").toObject();
        item.insert("scene_item_id", 2);
        layer.insert("item", item);
        ASSERT_TRUE(client.transact("Wave", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                   {"id", hostedSource},
                                                                   {"type_id", "plugin.demo/wave"},
                                                                   {"name", "Wave"}},
                                                       layer}));
    }
    void TearDown() override {
        setPluginHostRequest({});
        FiltersSection::setPluginSettingsMaker({});
    }

    CoreClient client;
};

TEST_F(PluginHosting, APluginSourceShowsItsPluginsSettingsThatFollowAnUndo) {
    InspectorPanel panel(client);
    panel.showItem(hostedLayer);
    auto* section = panel.findChild<PluginSection*>("PluginSection");
    ASSERT_NE(section, nullptr);
    bool titled = false;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        titled = titled || label->property("inspectorFoldKey").toString() == "plugin";
    }
    EXPECT_TRUE(titled) << "the \"Plugin\" section title";
    auto* grid = qobject_cast<QCheckBox*>(section->control("grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isChecked());
    grid->click();
    ASSERT_TRUE(testing_support::eventually([&] {
        return client.readers()
            .source(hostedSource)
            .value("props")
            .toObject()
            .value("values")
            .toObject()
            .value("grid")
            .toObject()
            .value("v")
            .toBool();
    }));
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(testing_support::eventually([&] {
        auto* shown = panel.findChild<PluginSection*>("PluginSection");
        auto* box = shown ? qobject_cast<QCheckBox*>(shown->control("grid")) : nullptr;
        return box != nullptr && !box->isChecked();
    })) << "the undo shows on the control";
}

TEST_F(PluginHosting, APluginFiltersCardCarriesTheSectionForTheFilter) {
    InspectorPanel panel(client);
    const QString filter = CoreClient::newId();
    ASSERT_TRUE(
        client.transact("Add", QJsonArray{addFilterCommand(
                                   hostedSource, filter, "plugin.demo/shade", "Shade", {}, true)}));
    FiltersSection section(&client, hostedSource);
    QWidget* card = section.cardOf(filter);
    ASSERT_NE(card, nullptr);
    auto* hosted = card->findChild<PluginSection*>("PluginSection");
    ASSERT_NE(hosted, nullptr);
    EXPECT_NE(hosted->control("grid"), nullptr);
    // A maker given no filter makes nothing.
    EXPECT_EQ(
        pluginFilterSettings(&client, QString(), "plugin.demo/shade", card, hostedSource).widget,
        nullptr);
}

}  // namespace
}  // namespace tandra
