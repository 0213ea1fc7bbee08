// The add menu's parts that depend on the moment it opens: the paste entries of a copied layer,
// the heading of a replaced layer, the plug-ins' types and the service's overlays; and the
// requests of the playlist and clip wall entries.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QWidgetAction>

#include "core/core_client.h"
#include "panels/add_request.h"
#include "panels/add_source_menu.h"
#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"
#include "panels/menus/menu_section_labels.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::menuEntry;
using testing_support::menuLines;

class AddMenuEntries : public ::testing::Test {
  protected:
    void TearDown() override { layermenu::setClipboardReader({}); }

    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
};

TEST_F(AddMenuEntries, ACopiedLayerIsPastedFromTheTop) {
    LayersPanel panel(client);
    AddSourceMenu* menu = panel.addMenu();
    emit menu->aboutToShow();
    // Nothing copied: the menu starts with its first heading.
    EXPECT_EQ(menuLines(menu).value(0), "Capture [off]");
    layermenu::setClipboardReader([] {
        return layermenu::ClipboardState{false, true, "Desk cam", true};
    });
    emit menu->aboutToShow();
    QStringList lines = menuLines(menu);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.at(0), "Paste layer (Desk cam)");
    EXPECT_EQ(lines.at(1), "> As a separate copy [off]");
    EXPECT_EQ(lines.at(2), "> Linked to the original");
    EXPECT_EQ(lines.at(3), "> As a mirror");
    EXPECT_EQ(lines.at(4), "---");
    QSignalSpy asked(&panel, &LayersPanel::pasteLayerRequested);
    menuEntry(menu, "Linked to the original")->trigger();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 1);
    // Shown again, the block is made afresh, once.
    emit menu->aboutToShow();
    lines = menuLines(menu);
    EXPECT_EQ(lines.count("Paste layer (Desk cam)"), 1);
    layermenu::setClipboardReader({});
    emit menu->aboutToShow();
    EXPECT_EQ(menuLines(menu).value(0), "Capture [off]");
}

TEST_F(AddMenuEntries, ReplacingNamesTheLayerItReplaces) {
    LayersPanel panel(client);
    panel.showAddMenu(testing_support::redLayer);
    AddSourceMenu* menu = panel.addMenu();
    ASSERT_TRUE(eventually([&] { return menu->isVisible(); }));
    EXPECT_EQ(menuLines(menu).value(0), "Replace Red with [off]");
    // Only sources replace one: no scene, no divider, and the layer's own source is not offered.
    for (QAction* action : menu->actions()) {
        if (action->text() == "Scene" || action->text() == "Divider") {
            EXPECT_FALSE(action->isVisible()) << action->text().toStdString();
        }
        if (action->text() == "Existing source") {
            emit action->menu()->aboutToShow();
            QStringList offered;
            for (const QAction* entry : action->menu()->actions()) {
                offered << entry->text();
            }
            EXPECT_EQ(offered, QStringList{"Blue"});
        }
    }
    menu->close();
    panel.showAddMenu();
    ASSERT_TRUE(eventually([&] { return menu->isVisible(); }));
    EXPECT_EQ(menuLines(menu).value(0), "Capture [off]");
    menu->close();
}

TEST_F(AddMenuEntries, ThePluginsTypesAndTheInstallEntry) {
    LayersPanel panel(client);
    AddSourceMenu* menu = panel.addMenu();
    AddSourceLists lists;
    lists.pluginTypes = [] {
        return QList<PluginTypeInfo>{
            {"plugin.waves.scope", "Scope", "Waves", false, {}, {}},
            {"plugin.glow.glow", "Glow", "Glow", true, {}, {}},
            {"plugin.old.thing", "Old & odd", "Old", false, "Needs a newer studio", {}}};
    };
    QString picked = "/tmp/pack.tandraplugin";
    lists.openFile = [&](const QString& title, const QString& filter) {
        EXPECT_EQ(title, "Install a plugin");
        EXPECT_EQ(filter, "Tandra plugins (*.tandraplugin)");
        return picked;
    };
    menu->setLists(lists);
    QAction* plugins = menuEntry(menu, "Plugins");
    ASSERT_NE(plugins, nullptr);
    emit plugins->menu()->aboutToShow();
    EXPECT_EQ(menuLines(plugins->menu()),
              (QStringList{"Scope (Waves)", "Glow", "Old && odd (Old) [off]", "---",
                           "Install a plugin…"}));
    EXPECT_EQ(plugins->menu()->actions().at(2)->toolTip(), "Needs a newer studio");
    QSignalSpy committed(&client, &CoreClient::committed);
    menuEntry(plugins->menu(), "Glow")->trigger();
    EXPECT_EQ(client.undoLabel(), "Add Glow");
    QSignalSpy install(&panel, &LayersPanel::openTandraFileRequested);
    menuEntry(plugins->menu(), "Install a plugin…")->trigger();
    ASSERT_EQ(install.count(), 1);
    EXPECT_EQ(install.at(0).at(0).toString(), picked);

    lists.pluginTypes = [] { return QList<PluginTypeInfo>{}; };
    menu->setLists(lists);
    emit plugins->menu()->aboutToShow();
    EXPECT_EQ(menuLines(plugins->menu()),
              (QStringList{"No plugins installed [off]", "---", "Install a plugin…"}));
}

TEST_F(AddMenuEntries, TheServicesOverlaysArriveOffTheGuiThread) {
    LayersPanel panel(client);
    AddSourceMenu* menu = panel.addMenu();
    AddSourceLists lists;
    QJsonObject answer{{"error", "Orbisk isn't set up yet"}};
    lists.serviceOverlays = [&] { return answer; };
    lists.askWebPageSound = [] { return true; };
    menu->setLists(lists);
    QMenu* overlays = menuEntry(menu, "Orbisk overlays")->menu();
    emit overlays->aboutToShow();
    ASSERT_TRUE(eventually([&] {
        return menuLines(overlays) == QStringList{"Sign in to Orbisk to add your overlays [off]"};
    }));
    answer = QJsonObject{{"list", QJsonArray{}}};
    emit overlays->aboutToShow();
    ASSERT_TRUE(eventually(
        [&] { return menuLines(overlays) == QStringList{"No Orbisk overlays yet [off]"}; }));
    answer =
        QJsonObject{{"list", QJsonArray{QJsonObject{{"name", "Alerts & goals"},
                                                    {"url", "https://overlays.example/alerts"}}}}};
    emit overlays->aboutToShow();
    ASSERT_TRUE(eventually([&] { return menuLines(overlays) == QStringList{"Alerts && goals"}; }));
    QSignalSpy committed(&client, &CoreClient::committed);
    overlays->actions().first()->trigger();
    EXPECT_EQ(client.undoLabel(), "Add Alerts & goals");
    ASSERT_EQ(committed.count(), 1);
    const QJsonObject create = committed.at(0).at(0).toJsonArray().at(0).toObject();
    EXPECT_EQ(create.value("type_id"), "tandra.browser");
    EXPECT_EQ(create.value("name"), "Alerts & goals");
    EXPECT_EQ(create.value("props").toObject().value("values").toObject().value("url"),
              (QJsonObject{{"t", "text"}, {"v", "https://overlays.example/alerts"}}));
}

TEST_F(AddMenuEntries, SectionHeadings) {
    QMenu menu;
    addPlainSectionLabel(&menu, "Audio");
    addPlainSectionLabel(&menu, "Media");
    // The first has no separator above it; a heading is no entry.
    EXPECT_EQ(menuLines(&menu), (QStringList{"Audio [off]", "---", "Media [off]"}));
    auto* plain = qobject_cast<QWidgetAction*>(menu.actions().first());
    ASSERT_NE(plain, nullptr);
    auto* label = qobject_cast<QLabel*>(plain->defaultWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "AUDIO");
    EXPECT_EQ(label->objectName(), "SectionLabel");
    QMenu other;
    QWidgetAction* first = addMenuSectionLabel(&other, "Show events");
    QWidgetAction* second = addMenuSectionLabel(&other, "Games", "The ones running now");
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(menuLines(&other), (QStringList{"Show events", "---", "Games"}));
    const QList<QLabel*> labels = second->defaultWidget()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels.at(0)->text(), "GAMES");
    EXPECT_EQ(labels.at(1)->objectName(), "Muted");
}

TEST_F(AddMenuEntries, PlaylistAndClipWallRequests) {
    const StateReaders& state = client.readers();
    const AddRequest files = playlistRequest(state, {"/v/b.mp4", "/v/a.mp3"});
    EXPECT_EQ(files.label, "Add playlist");
    EXPECT_EQ(files.typeId, "tandra.media");
    EXPECT_EQ(files.name, "Playlist");
    // The order the dialog gave.
    EXPECT_EQ(files.values.value("files"),
              (QJsonObject{{"t", "opaque"}, {"v", QJsonArray{"/v/b.mp4", "/v/a.mp3"}}}));
    EXPECT_EQ(files.values.value("loop"), (QJsonObject{{"t", "bool"}, {"v", true}}));
    const AddRequest wall = clipWallRequest(state, "/v/clips");
    EXPECT_EQ(wall.label, "Add clip wall");
    EXPECT_EQ(wall.typeId, "tandra.clip_wall");
    EXPECT_EQ(wall.name, "Clip wall");
    EXPECT_EQ(wall.values.value("folder"), (QJsonObject{{"t", "path"}, {"v", "/v/clips"}}));
}

}  // namespace
}  // namespace tandra
