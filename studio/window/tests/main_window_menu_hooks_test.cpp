// What the main window hands to the menus of its docks and previews: a timer layer's "Timer"
// submenu, and the screenshot hotkey entries of the scene and preview menus; both are gone with
// the window.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>

#include "core/core_client.h"
#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"
#include "panels/scenes_panel.h"
#include "preview/projectors/screenshot_actions.h"
#include "preview/widget/layer_menu_filler.h"
#include "testing/popup_menu.h"
#include "testing/studio_fixture.h"
#include "window/main_window.h"

namespace tandra {
namespace {

using testing_support::menuEntry;
using testing_support::menuLines;

TEST(MainWindowMenuHooks, TheDocksMenusGetTheTimerAndHotkeyEntries) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenesOf(
        client,
        QJsonObject{{"cmd", "create_source"},
                    {"id", testing_support::redSource},
                    {"type_id", "tandra.timer"},
                    {"name", "Countdown"},
                    {"props", QJsonObject{{"values", QJsonObject{}}}}},
        testing_support::colourSource(testing_support::blueSource, "Blue", 0, 0, 1));
    {
        MainWindow window(client, "Test", QString());
        ASSERT_TRUE(layermenu::hasTimerMenu());
        window.layersPanel()->rebuild();
        QMenu layer;
        window.layersPanel()->fillLayerMenu(&layer, testing_support::redLayer);
        QAction* timer = menuEntry(&layer, "Timer");
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(timer->menu(), nullptr);
        const QStringList lines = menuLines(timer->menu());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), "Start or pause");
        EXPECT_TRUE(lines.contains("Reset"));

        QMenu scene;
        window.scenesPanel()->fillSceneMenu(&scene, ids.two);
        QAction* hotkey = menuEntry(&scene, "Screenshot hotkey for this scene…");
        ASSERT_NE(hotkey, nullptr) << menuLines(&scene).join("\n").toStdString();
        EXPECT_FALSE(hotkey->icon().isNull());

        QMenu preview;
        screenshots::addMenuItems(&preview, client, &window, false);
        EXPECT_NE(menuEntry(&preview, "Screenshot hotkey…"), nullptr);

        // The previews' layer menus are the dock's.
        QMenu overLayer;
        fillLayerMenuFor(&overLayer, testing_support::redLayer);
        EXPECT_NE(menuEntry(&overLayer, "Rename…"), nullptr);
        EXPECT_NE(menuEntry(&overLayer, "Timer"), nullptr);
        // Nothing copied yet.
        EXPECT_NE(menuEntry(&overLayer, "Paste layer"), nullptr);
    }
    EXPECT_FALSE(layermenu::hasTimerMenu());
    QMenu noLayer;
    fillLayerMenuFor(&noLayer, testing_support::redLayer);
    EXPECT_TRUE(noLayer.isEmpty());
    QMenu after;
    screenshots::addHotkeyEntry(&after, client, screenshots::programTarget(), "Screenshot hotkey",
                                "Screenshot (program)", nullptr);
    EXPECT_TRUE(after.isEmpty());
}

}  // namespace
}  // namespace tandra
