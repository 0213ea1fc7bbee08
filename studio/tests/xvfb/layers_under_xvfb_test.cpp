// Building a scene in the real window under the X server the main road's program starts: the
// scenes dock's add button, the layers dock's add menu clicked with the pointer, and a drag of
// a layer in the program preview, each seen in the screen's pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "panels/add_source_menu.h"
#include "panels/layers_panel.h"
#include "panels/rows/layer_row_widget.h"
#include "panels/scenes_panel.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "testing/studio_fixture.h"
#include "testing/popup_menu.h"
#include "testing/qt_printers.h"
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
    // Inside the picture once it is placed at the canvas's centre (it is a quarter of the
    // canvas's width and height), beside the text that lies there too.
    const double middle = 16.0 / 9.0 / 2;
    const QPointF inPicture(middle - 0.15, 0.4);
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
    const QPointF from = at(inPicture + QPointF(0.02, 0.02));
    const QPointF to = at(inPicture + QPointF(0.27, 0.27));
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
    EXPECT_GT(moved.x(), middle + 0.2);
    EXPECT_GT(moved.y(), 0.5 + 0.2);
    // The picture now covers the spot it moved to, and the colour shows where it was.
    const QPointF newSpot = inPicture + (moved - QPointF(middle, 0.5));
    EXPECT_TRUE(eventually([&] { return pixelAt(preview, at(newSpot)) == QColor(0, 0, 255); }))
        << pixelAt(preview, at(newSpot)).name().toStdString();
    EXPECT_TRUE(eventually([&] { return pixelAt(preview, at(inPicture)) == colorShown; }))
        << pixelAt(preview, at(inPicture)).name().toStdString();
    // One drag is one undo step.
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(layerPos(client, image), QPointF(middle, 0.5));
}

// A display capture shown in the preview's own window, with nothing recording or streaming: the
// preview's geometry knows the size the renderer draws it at, so a click anywhere on its
// picture picks it, not only in the corner a capture without a picture would take.
TEST(LayersUnderXvfb, ADisplayCaptureIsEditedAtTheSizeItIsDrawn) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    qunsetenv("TANDRA_PREVIEW");
    const QJsonArray displays = QJsonDocument::fromJson(
        tandra::takeCoreString(core_list_displays())).array();
    ASSERT_FALSE(displays.isEmpty());
    const QJsonObject display = displays.at(0).toObject();
    const QSize screen(display.value("width").toInt(), display.value("height").toInt());
    ASSERT_FALSE(screen.isEmpty());

    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString captureSource = tandra::CoreClient::newId();
    const QString captureLayer = tandra::CoreClient::newId();
    const QString under = tandra::CoreClient::newId();
    // The red colour as a free layer over the whole canvas, under the capture at half its size
    // at the canvas's top left.
    auto freeLayer = [&](const QString& layer, const QString& source, int number, double scale) {
        QJsonObject add = tandra::testing_support::fullLayer(ids.one, canvas, layer, source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", number);
        item.insert("placement", tandra::testing_support::freePlacement(QPointF(0, 0), scale));
        add.insert("item", item);
        return add;
    };
    QJsonObject capture{{"cmd", "create_source"},
                        {"id", captureSource},
                        {"type_id", "tandra.display_capture"},
                        {"name", "Screen"},
                        {"props", QJsonObject{{"values", QJsonObject{{"display", QJsonObject{
                            {"t", "text"}, {"v", display.value("id").toString()}}}}}}}};
    QSignalSpy rejected(&client, &tandra::CoreClient::commitRejected);
    ASSERT_TRUE(client.transact(
        "Capture",
        QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", tandra::testing_support::redLayer}},
                   freeLayer(under, tandra::testing_support::redSource, 5, 1.0), capture,
                   freeLayer(captureLayer, captureSource, 6, 0.5)}))
        << rejected.value(0).value(0).toString().toStdString();

    tandra::MainWindow window(client, "Capture", QString());
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuStatus().toStdString() << " / " << preview->gpuFailure().toStdString();
    // The renderer draws the capture's pictures in the preview's window alone: the geometry
    // hears of their size all the same.
    QSize live;
    EXPECT_TRUE(eventually([&] { return tandra::liveSize(captureSource, &live) && live == screen; }))
        << live.width() << "x" << live.height();
    QJsonObject item;
    for (const QJsonValue& value : client.readers().editItems(ids.one)) {
        if (value.toObject().value("id").toString() == captureLayer) {
            item = value.toObject();
        }
    }
    ASSERT_FALSE(item.isEmpty());
    const tandra::SceneGeometry geometry(client.readers(), 1);
    const QSizeF size = geometry.contentSize(item, QSizeF(geometry.canvasAspect(), 1));
    EXPECT_NEAR(size.width(), screen.width() / 1080.0, 1e-9);
    EXPECT_NEAR(size.height(), screen.height() / 1080.0, 1e-9);

    // Well inside the drawn picture, outside the corner a third of the canvas would take.
    const QPointF spot(screen.width() / 1080.0 * 0.5 * 0.8, screen.height() / 1080.0 * 0.5 * 0.8);
    const QPoint at = preview->canvasTransform().map(spot).toPoint();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, preview->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(preview, &event);
    }
    EXPECT_EQ(client.layerSelection(), QStringList{captureLayer});
}

}  // namespace
