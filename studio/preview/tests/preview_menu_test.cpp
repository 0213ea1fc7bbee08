// The context menus of the preview and the program monitor on the offscreen platform, over a
// client in memory: what a right click selects, what the menus list over a layer and over empty
// canvas, with and without studio mode, and what their entries send.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QTest>

#include "core/core_client.h"
#include "preview/canvases/program_monitor.h"
#include "preview/projectors/screenshot_actions.h"
#include "preview/widget/layer_menu_filler.h"
#include "preview/widget/preview_widget.h"
#include "testing/popup_menu.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::pickFromPopup;

// The menu's own entries, without the screens listed in the projector submenu.
QStringList popupLines(const std::function<void()>& open) {
    QStringList lines = testing_support::popupLines(open);
    lines.removeIf([](const QString& line) { return line.startsWith("> "); });
    return lines;
}

const QString topLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0a1");
const QString otherLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0a2");
const QString verticalId = testing_support::verticalCanvasId;

class PreviewMenu : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        // Scene One holds its red layer under a second full-canvas layer of the blue source.
        const QString blue = testing_support::blueSource;
        ASSERT_TRUE(client.transact(
            "Layers", QJsonArray{testing_support::fullLayer(ids.one, canvas, topLayer, blue)}));
        preview.resize(600, 400);
        preview.show();
        ASSERT_TRUE(testing_support::exposed(&preview));
    }
    void TearDown() override {
        screenshots::setHandler({});
        screenshots::setHotkeyEntryBuilder({});
    }

    void setStudioMode() {
        ASSERT_TRUE(client.transact(
            "Studio", QJsonArray{QJsonObject{{"cmd", "set_preview"}, {"scene", ids.one}}}));
    }

    // A right click at the point, as the platform sends it.
    static void rightClick(QWidget& widget, QPoint pos) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget.mapToGlobal(pos));
        QApplication::sendEvent(&widget, &event);
    }
    QPoint overLayer() const { return preview.canvasRect().center().toPoint(); }
    // Inside the widget, in the margin around the canvas.
    QPoint emptyCanvas() const { return QPoint(4, 4); }

    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
    PreviewWidget preview{client};
};

TEST_F(PreviewMenu, ARightClickOnALayerSelectsItKeepingAGroupThatHoldsIt) {
    const struct {
        const char* name;
        QStringList before;
        QStringList after;
    } cases[] = {
        {"nothing selected", {}, {topLayer}},
        {"another layer selected", {otherLayer}, {topLayer}},
        {"one of a group, clicked one last",
         {otherLayer, "x", topLayer},
         {topLayer, otherLayer, "x"}},
        {"a group without it", {otherLayer, "x"}, {topLayer}},
    };
    for (const auto& c : cases) {
        client.setLayerSelection(c.before);
        preview.setSelectedItem(QString());
        popupLines([&] { rightClick(preview, overLayer()); });
        EXPECT_EQ(client.layerSelection(), c.after) << c.name;
        EXPECT_EQ(preview.selectedItem(), topLayer) << c.name;
    }
}

// Scene One shows scene Two as a layer on top: a right click acts on that scene layer, with Alt
// held on the layer inside it.
TEST_F(PreviewMenu, WithAltARightClickReachesTheLayerInsideASceneLayer) {
    const QString sceneLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0a3");
    QJsonObject add = testing_support::fullLayer(ids.one, canvas, sceneLayer, QString());
    QJsonObject item = add.value("item").toObject();
    item.insert("content", QJsonObject{{"kind", "scene"}, {"scene", ids.two}});
    add.insert("item", item);
    ASSERT_TRUE(client.transact("Nest", QJsonArray{add}));
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QString selected;
    } cases[] = {
        {"a plain right click", {}, sceneLayer},
        {"with Alt", Qt::AltModifier, testing_support::blueLayer},
    };
    for (const auto& c : cases) {
        popupLines([&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, overLayer(),
                                    preview.mapToGlobal(overLayer()), c.modifiers);
            QApplication::sendEvent(&preview, &event);
        });
        EXPECT_EQ(preview.selectedItem(), c.selected) << c.name;
        EXPECT_EQ(client.layerSelection(), QStringList{c.selected}) << c.name;
    }
}

TEST_F(PreviewMenu, ListsTheScreenshotAndProjectorEntriesForWhatItShows) {
    screenshots::setHandler([](const QJsonObject&) {});
    const QStringList emptyOffAir{"Screenshot", "---", "Fullscreen projector [off]",
                                  "Windowed projector [off]"};
    EXPECT_EQ(popupLines([&] { rightClick(preview, emptyCanvas()); }), emptyOffAir);
    EXPECT_EQ(popupLines([&] { rightClick(preview, overLayer()); }),
              (QStringList{"Screenshot", "Fullscreen projector (program) [off]",
                           "Windowed projector (program) [off]"}));
    setStudioMode();
    EXPECT_EQ(popupLines([&] { rightClick(preview, emptyCanvas()); }),
              (QStringList{"Screenshot", "Screenshot preview", "---", "Fullscreen projector [off]",
                           "Windowed projector [off]"}));
    EXPECT_EQ(
        popupLines([&] { rightClick(preview, overLayer()); }),
        (QStringList{"Screenshot", "Screenshot preview", "Fullscreen projector (preview) [off]",
                     "Windowed projector (preview) [off]"}));
}

TEST_F(PreviewMenu, ScreenshotEntriesHandTheirPictureToTheHandlerAndAreOffWithoutOne) {
    EXPECT_EQ(popupLines([&] { rightClick(preview, emptyCanvas()); }).first(), "Screenshot [off]");
    QList<QJsonObject> taken;
    screenshots::setHandler([&](const QJsonObject& target) { taken << target; });
    setStudioMode();
    ASSERT_TRUE(pickFromPopup([&] { rightClick(preview, emptyCanvas()); }, "Screenshot"));
    ASSERT_TRUE(pickFromPopup([&] { rightClick(preview, overLayer()); }, "Screenshot preview"));
    EXPECT_EQ(taken, (QList<QJsonObject>{QJsonObject{{"kind", "program"}},
                                         QJsonObject{{"kind", "scene"}, {"scene", ids.one}}}));
}

// Over a layer the layers dock's own entries come first, through the filler the window installs.
TEST_F(PreviewMenu, OverALayerTheLayerMenuComesFirst) {
    screenshots::setHandler([](const QJsonObject&) {});
    QStringList asked;
    setLayerMenuFiller([&](QMenu* menu, const QString& layer) {
        asked << layer;
        menu->addAction("Rename…");
    });
    const QStringList lines = popupLines([&] { rightClick(preview, overLayer()); });
    setLayerMenuFiller({});
    EXPECT_EQ(asked, QStringList{topLayer});
    EXPECT_EQ(lines,
              (QStringList{"Rename…", "---", "Screenshot", "Fullscreen projector (program) [off]",
                           "Windowed projector (program) [off]"}));
}

// The program's hotkey entry comes after the screenshot entries, through the builder the window
// installs, with the program's target and the widget as the dialog's parent.
TEST_F(PreviewMenu, TheProgramsScreenshotHotkeyEntryFollowsTheScreenshots) {
    screenshots::setHandler([](const QJsonObject&) {});
    QList<QJsonObject> targets;
    QStringList texts;
    QList<QWidget*> parents;
    screenshots::setHotkeyEntryBuilder([&](QMenu* menu, CoreClient&, const QJsonObject& target,
                                           const QString& label, const QString& rule,
                                           QWidget* parent) {
        targets << target;
        texts << label << rule;
        parents << parent;
        menu->addAction(label + "…");
    });
    setStudioMode();
    EXPECT_EQ(popupLines([&] { rightClick(preview, emptyCanvas()); }),
              (QStringList{"Screenshot", "Screenshot preview", "Screenshot hotkey…", "---",
                           "Fullscreen projector [off]", "Windowed projector [off]"}));
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets.first(), screenshots::programTarget());
    EXPECT_EQ(texts, (QStringList{"Screenshot hotkey", "Screenshot (program)"}));
    EXPECT_EQ(parents.first(), &preview);
    QMenu menu;
    screenshots::addHotkeyEntry(&menu, client, screenshots::programTarget(), "Screenshot hotkey",
                                "Screenshot (program)", nullptr);
    ASSERT_EQ(menu.actions().size(), 1);
    // The keyboard icon on what the builder added.
    EXPECT_FALSE(menu.actions().first()->icon().isNull());
    screenshots::setHotkeyEntryBuilder({});
    QMenu none;
    screenshots::addHotkeyEntry(&none, client, screenshots::programTarget(), "Screenshot hotkey",
                                "Screenshot (program)", nullptr);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(PreviewMenu, TheProgramMonitorOffersTheProgramOnlyAlsoInStudioMode) {
    screenshots::setHandler([](const QJsonObject&) {});
    setStudioMode();
    ProgramMonitor monitor(client, [] { return nullptr; });
    monitor.resize(300, 200);
    monitor.show();
    ASSERT_TRUE(testing_support::exposed(&monitor));
    EXPECT_EQ(popupLines([&] { rightClick(monitor, QPoint(150, 100)); }),
              (QStringList{"Screenshot", "---", "Fullscreen projector [off]",
                           "Windowed projector [off]"}));
}

// The vertical preview offers its canvas's choices and the removal of the scene's own vertical
// layout, which one undo brings back.
TEST_F(PreviewMenu, TheVerticalPreviewRemovesTheScenesVerticalLayoutUndoably) {
    ASSERT_TRUE(testing_support::addVerticalCanvas(client));
    PreviewWidget vertical(client, nullptr, true);
    vertical.resize(400, 600);
    vertical.show();
    ASSERT_TRUE(testing_support::exposed(&vertical));
    const QPoint margin(2, 2);
    QStringList lines = popupLines([&] { rightClick(vertical, margin); });
    EXPECT_FALSE(lines.contains("Remove vertical layout")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("The scene on air (follows the main canvas)"));

    vertical.makeVerticalLayout(true);
    ASSERT_TRUE(client.readers().hasLayout(ids.one, verticalId));
    lines = popupLines([&] { rightClick(vertical, margin); });
    EXPECT_EQ(lines.last(), "Remove vertical layout");
    ASSERT_TRUE(pickFromPopup([&] { rightClick(vertical, margin); }, "Remove vertical layout"));
    EXPECT_FALSE(client.readers().hasLayout(ids.one, verticalId));
    EXPECT_TRUE(client.undo());
    EXPECT_TRUE(client.readers().hasLayout(ids.one, verticalId));
}

}  // namespace
}  // namespace tandra
