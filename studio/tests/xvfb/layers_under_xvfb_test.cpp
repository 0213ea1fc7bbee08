// Building a scene in the real window under the X server the main road's program starts: the
// scenes dock's add button, the layers dock's add menu clicked with the pointer, and a drag of
// a layer in the program preview, each seen in the screen's pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "panels/add_source_menu.h"
#include "panels/layers_panel.h"
#include "panels/rows/layer_row_widget.h"
#include "panels/scenes_panel.h"
#include "preview/widget/preview_widget.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/scene_choice_answer.h"
#include "window/main_window.h"

namespace {

using tandra::testing_support::eventually;

QColor pixelAt(QWidget* widget, QPointF local) {
    const QPoint global = widget->mapToGlobal(local.toPoint());
    return widget->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

// The entry of the shown menu with that text, clicked with the pointer; its submenu when it
// has one.
QMenu* clickEntry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() != text) {
            continue;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return action->menu();
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

// Opens the layers dock's add menu with a click on its add button and clicks the path's
// entries, showing each submenu on the way.
void addFromMenu(tandra::LayersPanel* panel, const QStringList& path) {
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    QMenu* menu = panel->addMenu();
    ASSERT_TRUE(eventually([&] { return menu->isVisible(); }));
    for (const QString& step : path) {
        QMenu* next = clickEntry(menu, step);
        if (!next) {
            break;
        }
        ASSERT_TRUE(eventually([&] { return next->isVisible(); }));
        menu = next;
    }
    ASSERT_TRUE(eventually([&] { return !panel->addMenu()->isVisible(); }));
}

QString selected(tandra::CoreClient& client) {
    return client.layerSelection().value(0);
}

QJsonObject itemOf(tandra::CoreClient& client, const QString& id) {
    for (const QJsonValue& value : client.readers().editItems(client.readers().editScene())) {
        if (value.toObject().value("id").toString() == id) {
            return value.toObject();
        }
    }
    return {};
}

QPointF layerPos(tandra::CoreClient& client, const QString& id) {
    const QJsonArray pos = itemOf(client, id)
                               .value("placement")
                               .toObject()
                               .value("transform")
                               .toObject()
                               .value("pos")
                               .toArray();
    return {pos.at(0).toDouble(), pos.at(1).toDouble()};
}

// A new user's first scene: a scene from the scenes dock, then a colour, a text, a picture and
// a display capture from the layers dock's add menu, each a few clicks; the picture is then
// dragged across the preview, and the screen follows.
TEST(LayersUnderXvfb, ANewUserBuildsASceneAndDragsALayer) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // The widget's own drawing: it draws colours and pictures.
    qputenv("TANDRA_PREVIEW", "cpu");
    QTemporaryDir folder;
    QImage picture(480, 270, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    const QString file = folder.filePath("Blue.png");
    ASSERT_TRUE(picture.save(file));

    // Once the scene of its own is added there are two: each add asks, and gets "This scene".
    tandra::testing_support::SceneChoiceAnswer thisScene(QStringLiteral("This scene"));
    tandra::CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    tandra::MainWindow window(client, "First", QString());
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::LayersPanel* layers = window.layersPanel();
    ASSERT_NE(layers, nullptr);
    tandra::AddSourceLists lists = tandra::systemAddSourceLists(&window);
    lists.openFile = [file](const QString&, const QString&) { return file; };
    layers->addMenu()->setLists(lists);

    // A scene of its own, put on air with a click.
    tandra::ScenesPanel* scenes = window.scenesPanel();
    const int before = static_cast<int>(client.readers().sceneOrder().size());
    // The add button's menu: "New Scene", clicked with the pointer.
    ASSERT_TRUE(tandra::testing_support::withPopupMenu(
        [&] { QTest::mouseClick(scenes->addButton(), Qt::LeftButton); },
        [&](QMenu* menu) { clickEntry(menu, "New Scene"); }));
    ASSERT_EQ(client.readers().sceneOrder().size(), before + 1);
    EXPECT_EQ(client.undoLabel(), "Add scene");
    QListWidget* list = scenes->list();
    QListWidgetItem* row = list->item(1);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    const QString scene = client.readers().sceneOrder().at(1);
    ASSERT_EQ(client.readers().programScene(), scene);
    EXPECT_TRUE(client.readers().editItems(scene).isEmpty());

    tandra::PreviewWidget* preview = window.mainPreview();
    const auto at = [&](QPointF canvas) { return preview->canvasTransform().map(canvas); };
    // Inside the picture once it is placed at the canvas's top left (it is a quarter of the
    // canvas's width and height), and where it goes after the drag.
    const QPointF inPicture(0.1, 0.1);
    const QColor empty = pixelAt(preview, at(inPicture));

    addFromMenu(layers, {"Color"});
    EXPECT_EQ(client.undoLabel(), "Add color");
    const QString color = selected(client);
    ASSERT_FALSE(itemOf(client, color).isEmpty());
    EXPECT_TRUE(eventually([&] { return pixelAt(preview, at(inPicture)) != empty; }))
        << pixelAt(preview, at(inPicture)).name().toStdString();
    const QColor colorShown = pixelAt(preview, at(inPicture));

    addFromMenu(layers, {"Text"});
    EXPECT_EQ(client.undoLabel(), "Add text");
    ASSERT_FALSE(itemOf(client, selected(client)).isEmpty());

    addFromMenu(layers, {"Image…"});
    EXPECT_EQ(client.undoLabel(), "Add image");
    const QString image = selected(client);
    ASSERT_FALSE(itemOf(client, image).isEmpty());
    EXPECT_TRUE(eventually([&] { return pixelAt(preview, at(inPicture)) == QColor(0, 0, 255); }))
        << pixelAt(preview, at(inPicture)).name().toStdString();

    // The X server's screen, listed through the desktop's displays.
    const QJsonArray displays = lists.displays();
    ASSERT_FALSE(displays.isEmpty());
    const QJsonObject display = displays.at(0).toObject();
    addFromMenu(layers, {"Display", QStringLiteral("%1  \u00b7  %2 \u00d7 %3")
                                        .arg(display.value("name").toString())
                                        .arg(display.value("width").toInteger())
                                        .arg(display.value("height").toInteger())});
    EXPECT_EQ(client.undoLabel(), "Add display");
    const QString capture = selected(client);
    ASSERT_FALSE(itemOf(client, capture).isEmpty());
    ASSERT_TRUE(eventually([&] { return layers->rows().size() == 4; }));
    // The capture lies over the picture; hiding it from its row shows the picture again.
    tandra::LayerRowWidget* captureRow = nullptr;
    for (int i = 0; i < layers->list()->count(); ++i) {
        if (layers->list()->item(i)->data(tandra::LayersPanel::kIdRole).toString() == capture) {
            captureRow = qobject_cast<tandra::LayerRowWidget*>(
                layers->list()->itemWidget(layers->list()->item(i)));
        }
    }
    ASSERT_NE(captureRow, nullptr);
    QTest::mouseClick(captureRow->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(client.undoLabel(), "Hide layer");
    EXPECT_TRUE(eventually([&] { return pixelAt(preview, at(inPicture)) == QColor(0, 0, 255); }))
        << pixelAt(preview, at(inPicture)).name().toStdString();

    // Select the picture in the preview and drag it by a quarter of the canvas's height down
    // and right, in small steps as a hand does.
    QTest::mouseClick(preview, Qt::LeftButton, {}, at(inPicture).toPoint());
    ASSERT_EQ(selected(client), image);
    const QPointF from = at(QPointF(0.15, 0.15));
    const QPointF to = at(QPointF(0.40, 0.40));
    QTest::mousePress(preview, Qt::LeftButton, {}, from.toPoint());
    const int steps = 40;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = (from + (to - from) * i / steps).toPoint();
        QMouseEvent move(QEvent::MouseMove, p, preview->mapToGlobal(p), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(preview, &move);
    }
    QTest::mouseRelease(preview, Qt::LeftButton, {}, to.toPoint());
    const QPointF moved = layerPos(client, image);
    EXPECT_GT(moved.x(), 0.2);
    EXPECT_GT(moved.y(), 0.2);
    // The picture now covers the spot it moved to, and the colour shows where it was.
    const QPointF newSpot = moved + QPointF(0.1, 0.1);
    EXPECT_TRUE(eventually([&] { return pixelAt(preview, at(newSpot)) == QColor(0, 0, 255); }))
        << pixelAt(preview, at(newSpot)).name().toStdString();
    EXPECT_TRUE(eventually([&] { return pixelAt(preview, at(inPicture)) == colorShown; }))
        << pixelAt(preview, at(inPicture)).name().toStdString();
    // One drag is one undo step.
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(layerPos(client, image), QPointF(0, 0));
}

}  // namespace
