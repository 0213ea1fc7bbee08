// The main road under a real X server that this program starts for itself: the main window
// opens on a collection with two scenes, a click on the second takes it on air, and the program
// preview's pixels on the screen follow. A missing Xvfb fails the test; it never skips.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "preview/canvases/canvas_area.h"
#include "preview/widget/preview_widget.h"
#include "preview/canvases/program_monitor.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "testing/xvfb_server.h"
#include "theme/theme_manager.h"
#include "window/advanced_menu.h"
#include "window/main_window.h"

namespace {

std::string startError;

QColor onScreen(QWidget* widget, QPointF local) {
    QScreen* screen = widget->screen();
    const QPoint global = widget->mapToGlobal(local.toPoint());
    const QImage grab = screen->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return grab.pixelColor(0, 0);
}

// Polls the event loop until `done`, for at most a minute (the renderer's first frames on
// llvmpipe compile its programs).
using tandra::testing_support::eventually;

using tandra::testing_support::addVerticalCanvas;

// Lays the red colour source of `scene` in again as `layer`, a free layer at `pos` (of the
// canvas, both ways) and `scale`, in place of its full-canvas one.
bool placeFreeLayer(tandra::CoreClient& client, const QString& scene, const QString& layer,
                    double pos, double scale) {
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject add = tandra::testing_support::fullLayer(scene, canvas, layer,
                                                         tandra::testing_support::redSource);
    QJsonObject item = add.value("item").toObject();
    item.insert("placement", tandra::testing_support::freePlacement(QPointF(pos, pos), scale));
    add.insert("item", item);
    return client.transact("Place",
                           QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", layer}}, add});
}

// Saves the whole screen to the file the environment variable `variable` names, when it is set
// (to look at what a test saw).
void saveScreenIfAsked(QWidget& window, const char* variable) {
    const QByteArray shot = qgetenv(variable);
    if (!shot.isEmpty()) {
        window.screen()->grabWindow(0).save(QString::fromLocal8Bit(shot));
    }
}

TEST(MainRoadUnderXvfb, AClickOnTheSecondSceneTakesItOnAirAndTheScreenFollows) {
    ASSERT_TRUE(startError.empty()) << startError;
    // The widget's own drawing: the renderer does not draw colour layers.
    qputenv("TANDRA_PREVIEW", "cpu");
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    tandra::MainWindow window(client, "Two scenes", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    const QPointF centre = preview->canvasRect().center();
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) == QColor(255, 0, 0); }))
        << onScreen(preview, centre).name().toStdString();

    QListWidget* list = window.scenesPanel()->list();
    QListWidgetItem* second = list->item(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->text(), "Two");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
    EXPECT_EQ(client.readers().programScene(), ids.two);
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) == QColor(0, 0, 255); }))
        << onScreen(preview, centre).name().toStdString();
}

// The program preview drawn by the core's renderer straight into the preview's native child
// window: what the screen shows there is the renderer's picture (a widget grab would miss it).
TEST(MainRoadUnderXvfb, TheRendererPresentsTheProgramIntoThePreviewsWindow) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    QTemporaryDir folder;
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids =
        tandra::testing_support::openTwoPictureScenes(client, folder.path());
    tandra::MainWindow window(client, "Two pictures", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuStatus().toStdString() << " / " << preview->gpuFailure().toStdString();
    ASSERT_NE(preview->surfaceContainer(), nullptr);
    const QPointF centre = preview->canvasRect().center();
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) == QColor(255, 0, 0); }))
        << onScreen(preview, centre).name().toStdString() << " "
        << preview->gpuFailure().toStdString();
    EXPECT_TRUE(preview->gpuPresenting()) << preview->gpuFailure().toStdString();

    QListWidget* list = window.scenesPanel()->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(client.readers().programScene(), ids.two);
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) == QColor(0, 0, 255); }))
        << onScreen(preview, centre).name().toStdString();
    EXPECT_TRUE(preview->gpuPresenting()) << preview->gpuFailure().toStdString();
    EXPECT_TRUE(preview->gpuStatus().startsWith("GPU: ")) << preview->gpuStatus().toStdString();

    // The window grows: the native window follows the canvas and the picture fills it.
    // It stays on the 1600x1000 screen, so the grab sees all of the canvas.
    window.resize(window.width() + 150, window.height() + 90);
    EXPECT_TRUE(eventually([&] {
        const QRectF canvas = preview->canvasRect();
        const QPointF corner = canvas.bottomRight() - QPointF(3, 3);
        return preview->surfaceContainer()->geometry().contains(corner.toPoint()) &&
               onScreen(preview, corner) == QColor(0, 0, 255) &&
               onScreen(preview, canvas.topLeft() + QPointF(3, 3)) == QColor(0, 0, 255);
    }));
    EXPECT_TRUE(preview->gpuPresenting()) << preview->gpuFailure().toStdString();
    saveScreenIfAsked(window, "TANDRA_STUDIO_SHOT");
}

QAction* drawingEntry(QMenu* advanced, const QString& name) {
    for (QAction* sub : advanced->actions()) {
        if (sub->text() == "Preview drawing") {
            for (QAction* action : sub->menu()->actions()) {
                if (action->text() == name) {
                    return action;
                }
            }
        }
    }
    return nullptr;
}

// The drawing mode chosen in the settings menu takes effect at once: Legacy moves the preview
// off its window onto the widget's own painting of the renderer's frames, Automatic back.
TEST(MainRoadUnderXvfb, TheDrawingModeMovesThePreviewBetweenItsWindowAndTheWidget) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    // The policy decides here, over settings of this test's own.
    qunsetenv("TANDRA_PREVIEW_PRESENT");
    QTemporaryDir folder;
    tandra::testing_support::keepSettingsIn(folder.filePath("settings"));
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids =
        tandra::testing_support::openTwoPictureScenes(client, folder.path());
    tandra::MainWindow window(client, "Two pictures", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuStatus().toStdString() << " / " << preview->gpuFailure().toStdString();
    const QPointF centre = preview->canvasRect().center();
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) == QColor(255, 0, 0); }));
    // While it draws on the card the marker says so, for the next start to find after a crash.
    EXPECT_TRUE(QSettings().contains("previewDrawing/active/key"));

    QMenu advanced;
    tandra::advancedmenu::addPreviewEntries(&advanced);
    drawingEntry(&advanced, "Legacy (compatibility)")->trigger();
    EXPECT_FALSE(preview->gpuPresenting());
    EXPECT_FALSE(preview->surfaceContainer()->isVisible());
    EXPECT_FALSE(QSettings().contains("previewDrawing/active/key"));
    QListWidget* list = window.scenesPanel()->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(client.readers().programScene(), ids.two);
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) == QColor(0, 0, 255); }))
        << onScreen(preview, centre).name().toStdString();
    EXPECT_FALSE(preview->gpuPresenting());

    drawingEntry(&advanced, "Automatic")->trigger();
    EXPECT_TRUE(preview->gpuPresenting()) << preview->gpuFailure().toStdString();
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) == QColor(0, 0, 255); }));
    EXPECT_TRUE(preview->gpuPresenting()) << preview->gpuFailure().toStdString();

    // A hidden preview gives its window up and shows the placeholder; shown again, it binds anew.
    tandra::PreviewWidget::setPreviewHidden(true);
    EXPECT_TRUE(eventually([&] { return !preview->gpuPresenting(); }));
    EXPECT_FALSE(preview->surfaceContainer()->isVisible());
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) != QColor(0, 0, 255); }));
    tandra::PreviewWidget::setPreviewHidden(false);
    EXPECT_TRUE(eventually([&] { return preview->gpuPresenting(); }));
    EXPECT_TRUE(eventually([&] { return onScreen(preview, centre) == QColor(0, 0, 255); }));
    setenv("TANDRA_PREVIEW_PRESENT", "1", 1);
}

// A widget laid over part of the presented preview (the native window lies under it) is watched:
// moving it asks for an overlay refresh, requests in one turn of the event loop make one, a
// widget that repaints away from the preview asks for none, and the overlay carries that widget's
// pixels and the selection outline at their places over the picture.
TEST(MainRoadUnderXvfb, WidgetsOverTheGpuPictureGoIntoItsOverlay) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    QTemporaryDir folder;
    tandra::CoreClient client;
    tandra::testing_support::openTwoPictureScenes(client, folder.path());
    tandra::MainWindow window(client, "Two pictures", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuFailure().toStdString();
    EXPECT_TRUE(eventually([&] { return preview->overlayRefreshes() > 0; }));
    EXPECT_TRUE(preview->coveringWidgets().isEmpty());
    QImage overlay = preview->overlayImage();
    EXPECT_EQ(overlay.size(), preview->surfaceContainer()->size() * preview->devicePixelRatio());
    EXPECT_EQ(overlay.pixelColor(overlay.width() / 2, overlay.height() / 2).alpha(), 0);

    // A green badge over the canvas's middle, a later sibling of the preview.
    QWidget* parent = preview->parentWidget();
    ASSERT_NE(parent, nullptr);
    auto* badge = new QWidget(parent);
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    badge->setPalette(palette);
    const QPoint middle = preview->mapTo(parent, preview->canvasRect().center().toPoint());
    badge->setGeometry(QRect(middle - QPoint(20, 10), QSize(40, 20)));
    auto* away = new QWidget(parent);
    away->setGeometry(QRect(preview->geometry().bottomRight() + QPoint(40, 40), QSize(10, 10)));
    badge->show();
    away->show();
    EXPECT_TRUE(eventually([&] { return preview->coveringWidgets().contains(badge); }));
    EXPECT_FALSE(preview->coveringWidgets().contains(away));
    QTest::qWait(100);

    int before = preview->overlayRefreshes();
    badge->move(badge->pos() + QPoint(4, 0));
    badge->resize(44, 20);
    badge->move(badge->pos() + QPoint(2, 0));
    EXPECT_TRUE(eventually([&] { return preview->overlayRefreshes() > before; }));
    QTest::qWait(50);
    // Requests in one turn of the event loop make one refresh. Only the preview's queued calls
    // are delivered, so no timer of a loaded machine can add a refresh of its own in between.
    before = preview->overlayRefreshes();
    for (int i = 0; i < 50; ++i) {
        preview->scheduleOverlay();
    }
    QCoreApplication::sendPostedEvents(preview, QEvent::MetaCall);
    EXPECT_EQ(preview->overlayRefreshes(), before + 1);
    overlay = preview->overlayImage();
    const QPoint onBadge = (preview->mapFrom(parent, badge->geometry().center()) -
                            preview->surfaceContainer()->pos()) *
                           preview->devicePixelRatio();
    EXPECT_EQ(overlay.pixelColor(onBadge), QColor(0, 255, 0));

    // A widget painted away from the preview asks for no refresh. Painted at once and with only
    // the preview's queued calls delivered, as above, so no other refresh (a frame's placeholders,
    // the status line) can fall in between on a loaded machine.
    QCoreApplication::sendPostedEvents(preview, QEvent::MetaCall);
    before = preview->overlayRefreshes();
    away->repaint();
    QCoreApplication::sendPostedEvents(preview, QEvent::MetaCall);
    EXPECT_EQ(preview->overlayRefreshes(), before);

    // The selection outline of the full-canvas layer runs along the picture's edge: the first
    // refresh after the selection draws it.
    before = preview->overlayRefreshes();
    preview->setSelectedItem(tandra::testing_support::redLayer);
    EXPECT_TRUE(eventually([&] { return preview->overlayRefreshes() > before; }));
    overlay = preview->overlayImage();
    int marked = 0;
    for (int x = 0; x < 3; ++x) {
        marked += overlay.pixelColor(x, overlay.height() / 3).alpha() > 0 ? 1 : 0;
    }
    EXPECT_GT(marked, 0);
    EXPECT_EQ(overlay.pixelColor(overlay.width() / 3, overlay.height() / 3).alpha(), 0);
}

// The selection outline shows on the screen over the GPU picture, which stays everywhere else.
TEST(MainRoadUnderXvfb, TheSelectionOutlineShowsOverTheGpuPicture) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    QTemporaryDir folder;
    tandra::CoreClient client;
    tandra::testing_support::openTwoPictureScenes(client, folder.path());
    tandra::MainWindow window(client, "Two pictures", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuFailure().toStdString();
    const QRect area = preview->surfaceContainer()->geometry();
    const QPointF centre = preview->canvasRect().center();
    const QPointF edge(area.left(), centre.y());
    ASSERT_TRUE(eventually([&] {
        return onScreen(preview, centre) == QColor(255, 0, 0) &&
               onScreen(preview, edge) == QColor(255, 0, 0);
    })) << onScreen(preview, centre).name().toStdString()
        << " " << onScreen(preview, edge).name().toStdString();

    preview->setSelectedItem(tandra::testing_support::redLayer);
    EXPECT_TRUE(eventually([&] { return onScreen(preview, edge) != QColor(255, 0, 0); }))
        << onScreen(preview, edge).name().toStdString();
    ASSERT_NE(preview->overlayWindow(), nullptr);
    EXPECT_TRUE(preview->overlayWindow()->isVisible());
    EXPECT_EQ(onScreen(preview, centre), QColor(255, 0, 0));
    EXPECT_TRUE(preview->gpuPresenting());
    saveScreenIfAsked(window, "TANDRA_STUDIO_OUTLINE_SHOT");

    // Nothing selected: nothing over the picture.
    preview->setSelectedItem(QString());
    EXPECT_TRUE(eventually([&] { return onScreen(preview, edge) == QColor(255, 0, 0); }))
        << onScreen(preview, edge).name().toStdString();
    EXPECT_FALSE(preview->overlayWindow()->isVisible());
}

// The handles of a layer that can be dragged show over the GPU picture in their own colour,
// which stays the layer's picture a little further in.
TEST(MainRoadUnderXvfb, TheHandlesOfAFreeLayerShowOverTheGpuPicture) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    tandra::CoreClient client;
    // Colour layers: a free layer of one is the canvas's size at scale 1.
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    const QString layer = tandra::testing_support::redLayer;
    ASSERT_TRUE(placeFreeLayer(client, ids.one, layer, 0.2, 0.5));
    tandra::MainWindow window(client, "Two scenes", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuFailure().toStdString();
    // The layer's top-left corner, where its top-left handle goes.
    const QRectF area = preview->canvasRect();
    const QPointF corner = area.topLeft() + QPointF(0.2 * area.height(), 0.2 * area.height());
    // The handle is 8 pixels wide around the corner: its middle is its fill, clear of its edge.
    const QPointF inHandle = corner;
    // Inside the layer, clear of the corner's radius handle on its diagonal 14 pixels in.
    const QPointF inLayer = corner + QPointF(12, 24);
    ASSERT_TRUE(eventually([&] {
        return onScreen(preview, inHandle) == QColor(255, 0, 0) &&
               onScreen(preview, inLayer) == QColor(255, 0, 0);
    })) << onScreen(preview, inHandle).name().toStdString();

    preview->setSelectedItem(layer);
    const QColor handle = tandra::ThemeManager::instance().color("color.preview.handle");
    EXPECT_TRUE(eventually([&] { return onScreen(preview, inHandle) == handle; }))
        << onScreen(preview, inHandle).name().toStdString();
    saveScreenIfAsked(window, "TANDRA_STUDIO_HANDLES_SHOT");
    EXPECT_EQ(onScreen(preview, inLayer), QColor(255, 0, 0));
    EXPECT_TRUE(preview->gpuPresenting());
    // A source whose live size changed moves the marks over it: the overlay is made again.
    const int before = preview->overlayRefreshes();
    emit preview->liveSizesChanged(QString());
    EXPECT_TRUE(eventually([&] { return preview->overlayRefreshes() > before; }));
}

// With a vertical canvas the vertical preview shows beside the main one, holding the main
// preview's renderer, and follows the scene taken on air as the main picture does. (The renderer
// makes no vertical picture yet, so the preview draws the vertical canvas itself.)
TEST(MainRoadUnderXvfb, TheVerticalCanvasShowsBesideTheMainOneAndFollowsTheProgram) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    ASSERT_TRUE(addVerticalCanvas(client));
    tandra::MainWindow window(client, "Two canvases", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* main = window.mainPreview();
    tandra::PreviewWidget* side = window.verticalPreview();
    ASSERT_TRUE(eventually([&] { return main->gpuPresenting() && side->isVisible(); }))
        << main->gpuFailure().toStdString();
    const QPointF mainCentre = main->canvasRect().center();
    const QPointF sideCentre = side->canvasRect().center();
    EXPECT_LT(side->canvasRect().width(), side->canvasRect().height());  // a portrait canvas
    EXPECT_TRUE(eventually([&] {
        return onScreen(main, mainCentre) == QColor(255, 0, 0) &&
               onScreen(side, sideCentre) == QColor(255, 0, 0) && side->renderer() != nullptr;
    })) << onScreen(side, sideCentre).name().toStdString();

    const QString canvas = client.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(client.transact(
        "Switch",
        QJsonArray{QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", ids.two}}}));
    EXPECT_TRUE(eventually([&] {
        return onScreen(main, mainCentre) == QColor(0, 0, 255) &&
               onScreen(side, sideCentre) == QColor(0, 0, 255);
    })) << onScreen(side, sideCentre).name().toStdString();
    EXPECT_TRUE(main->gpuPresenting());
    saveScreenIfAsked(window, "TANDRA_STUDIO_VERTICAL_SHOT");
}

// Studio mode on the screen: the edited preview shows the preview scene and the program monitor
// beside it what is on air; taking the preview swaps them.
TEST(MainRoadUnderXvfb, StudioModeShowsTheProgramBesideThePreviewScene) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    tandra::MainWindow window(client, "Two scenes", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuFailure().toStdString();
    ASSERT_TRUE(client.setPreview(ids.two));
    tandra::ProgramMonitor* monitor = window.canvasArea()->programMonitor();
    ASSERT_TRUE(eventually([&] { return monitor->isVisible(); }));
    EXPECT_TRUE(eventually([&] {
        return onScreen(preview, preview->canvasRect().center()) == QColor(0, 0, 255) &&
               onScreen(monitor, monitor->pictureRect().center()) == QColor(255, 0, 0);
    })) << onScreen(monitor, monitor->pictureRect().center()).name().toStdString();
    client.take();
    EXPECT_TRUE(eventually([&] {
        return onScreen(preview, preview->canvasRect().center()) == QColor(255, 0, 0) &&
               onScreen(monitor, monitor->pictureRect().center()) == QColor(0, 0, 255);
    })) << onScreen(monitor, monitor->pictureRect().center()).name().toStdString();
    saveScreenIfAsked(window, "TANDRA_STUDIO_MODE_SHOT");
}

// The vertical preview presents the vertical canvas's picture into a window of its own, beside
// the main preview's, and that picture follows the program as the main one does.
TEST(MainRoadUnderXvfb, TheVerticalPreviewPresentsIntoItsOwnWindow) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    ASSERT_TRUE(addVerticalCanvas(client));
    tandra::MainWindow window(client, "Two canvases", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* main = window.mainPreview();
    tandra::PreviewWidget* side = window.verticalPreview();
    ASSERT_TRUE(eventually([&] { return main->gpuPresenting() && side->gpuPresenting(); }))
        << side->gpuFailure().toStdString();
    EXPECT_EQ(main->boundTarget(), tandra::PreviewWidget::kProgramTarget);
    EXPECT_EQ(side->boundTarget(), tandra::PreviewWidget::kVerticalTarget);
    ASSERT_NE(side->surfaceContainer(), nullptr);
    EXPECT_NE(side->surfaceContainer(), main->surfaceContainer());
    EXPECT_TRUE(side->surfaceContainer()->isVisible());
    const QPointF sideCentre = side->canvasRect().center();
    EXPECT_TRUE(eventually([&] { return onScreen(side, sideCentre) == QColor(255, 0, 0); }))
        << onScreen(side, sideCentre).name().toStdString();

    const QString canvas = client.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(client.transact(
        "Switch",
        QJsonArray{QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", ids.two}}}));
    EXPECT_TRUE(eventually([&] { return onScreen(side, sideCentre) == QColor(0, 0, 255); }))
        << onScreen(side, sideCentre).name().toStdString();
    EXPECT_TRUE(side->gpuPresenting()) << side->gpuFailure().toStdString();
}

// Studio mode turned on while the main preview presents the program moves its window to the
// preview scene's picture (let go and bound again for it); a take swaps the pictures shown, and
// studio mode turned off binds the window to the program once more.
TEST(MainRoadUnderXvfb, StudioModeBindsThePreviewsWindowToThePreviewScene) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    tandra::MainWindow window(client, "Two scenes", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuFailure().toStdString();
    EXPECT_EQ(preview->boundTarget(), tandra::PreviewWidget::kProgramTarget);
    const auto centre = [&] { return onScreen(preview, preview->canvasRect().center()); };
    ASSERT_TRUE(eventually([&] { return centre() == QColor(255, 0, 0); }));

    ASSERT_TRUE(client.setPreview(ids.two));
    EXPECT_TRUE(eventually([&] {
        return preview->boundTarget() == tandra::PreviewWidget::kStudioPreviewTarget &&
               centre() == QColor(0, 0, 255);
    })) << preview->boundTarget()
        << " " << centre().name().toStdString();
    EXPECT_TRUE(preview->surfaceContainer()->isVisible());

    client.take();
    EXPECT_TRUE(eventually([&] { return centre() == QColor(255, 0, 0); }))
        << centre().name().toStdString();
    EXPECT_EQ(preview->boundTarget(), tandra::PreviewWidget::kStudioPreviewTarget);

    ASSERT_TRUE(client.transact(
        "Studio mode off",
        QJsonArray{QJsonObject{{"cmd", "set_preview"}, {"scene", QJsonValue::Null}}}));
    EXPECT_TRUE(eventually([&] {
        return preview->boundTarget() == tandra::PreviewWidget::kProgramTarget &&
               centre() == QColor(0, 0, 255);
    })) << preview->boundTarget()
        << " " << centre().name().toStdString();
    EXPECT_EQ(preview->gpuFailure(), "");
}

// The main preview goes first while the vertical preview still presents through the renderer
// it borrowed: the vertical window is let go before that renderer is freed, and the vertical
// preview's watch and paints never reach the freed renderer (the address sanitizer would say).
TEST(MainRoadUnderXvfb, TheMainPreviewGoingFirstLeavesTheVerticalOneOffItsWindow) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    tandra::CoreClient client;
    tandra::testing_support::openTwoScenes(client);
    ASSERT_TRUE(addVerticalCanvas(client));
    QWidget window;
    window.resize(700, 400);
    auto* main = new tandra::PreviewWidget(client, &window);
    main->setGeometry(0, 0, 450, 400);
    auto* side = new tandra::PreviewWidget(client, &window, true);
    side->setGeometry(460, 0, 230, 400);
    side->followMainPreview(main);
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    ASSERT_TRUE(eventually([&] { return main->gpuPresenting() && side->gpuPresenting(); }))
        << side->gpuFailure().toStdString();
    const QPointF sideCentre = side->canvasRect().center();
    ASSERT_TRUE(eventually([&] { return onScreen(side, sideCentre) == QColor(255, 0, 0); }));

    delete main;
    EXPECT_FALSE(side->gpuPresenting());
    EXPECT_EQ(side->renderer(), nullptr);
    EXPECT_FALSE(side->surfaceContainer()->isVisible());
    // Its own drawing from now on, watched and repainted as before.
    side->update();
    EXPECT_TRUE(eventually([&] { return onScreen(side, sideCentre) == QColor(255, 0, 0); }))
        << onScreen(side, sideCentre).name().toStdString();
    EXPECT_FALSE(side->gpuPresenting());
}

// The vertical preview of a scene without a vertical layout presents its picture into its own
// window and shows the badge that offers one over it (a window of its own over the picture's),
// which goes once the layout is made.
TEST(MainRoadUnderXvfb, TheVerticalLayoutOfferShowsOverThePresentedPicture) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    // The badge's look comes from the theme's style sheet.
    tandra::ThemeManager::instance().applyToApplication();
    tandra::CoreClient client;
    tandra::testing_support::openTwoScenes(client);
    ASSERT_TRUE(addVerticalCanvas(client));
    tandra::MainWindow window(client, "Two canvases", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* side = window.verticalPreview();
    ASSERT_TRUE(eventually([&] { return side->gpuPresenting(); }))
        << side->gpuFailure().toStdString();
    QWidget* badge = side->fitBadge();
    ASSERT_TRUE(badge->isVisible());
    // Inside its frame, clear of its text.
    const QPointF onBadge = badge->geometry().topLeft() + QPointF(4, badge->height() / 2.0);
    // The horizontal layers fitted fill a band across the middle.
    const QPointF below = side->canvasRect().center();
    ASSERT_FALSE(badge->geometry().contains(below.toPoint()));
    const QColor panel = tandra::ThemeManager::instance().color("color.surface");
    EXPECT_TRUE(eventually([&] {
        return onScreen(side, onBadge) == panel && onScreen(side, below) == QColor(255, 0, 0);
    })) << onScreen(side, onBadge).name().toStdString()
        << " " << onScreen(side, below).name().toStdString();

    side->makeVerticalLayout(true);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_TRUE(eventually([&] { return onScreen(side, onBadge) != panel; }))
        << onScreen(side, onBadge).name().toStdString();
    EXPECT_TRUE(side->gpuPresenting());
}

// The floating toolbar of a selected free layer shows on the screen over the presented
// picture (a window of its own above the picture's), and goes with the selection.
TEST(MainRoadUnderXvfb, TheFloatingToolbarShowsOverThePresentedPicture) {
    ASSERT_TRUE(startError.empty()) << startError;
    qunsetenv("TANDRA_PREVIEW");
    tandra::ThemeManager::instance().applyToApplication();
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    const QString layer = tandra::testing_support::redLayer;
    ASSERT_TRUE(placeFreeLayer(client, ids.one, layer, 0.4, 0.4));
    tandra::MainWindow window(client, "Two scenes", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    tandra::PreviewWidget* preview = window.mainPreview();
    ASSERT_TRUE(eventually([&] { return preview->gpuPresenting(); }))
        << preview->gpuFailure().toStdString();
    preview->setSelectedItem(layer);
    QWidget* toolbar = preview->floatingToolbar();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(toolbar->isVisible());
    // Inside its frame, left of its first button; over the layer's picture's column.
    const QPointF onToolbar = toolbar->geometry().topLeft() + QPointF(3, toolbar->height() / 2.0);
    ASSERT_TRUE(preview->surfaceContainer()->geometry().contains(onToolbar.toPoint()));
    const QColor panel = tandra::ThemeManager::instance().color("color.surface");
    EXPECT_TRUE(eventually([&] { return onScreen(preview, onToolbar) == panel; }))
        << onScreen(preview, onToolbar).name().toStdString();

    preview->setSelectedItem(QString());
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_TRUE(eventually([&] { return onScreen(preview, onToolbar) != panel; }))
        << onScreen(preview, onToolbar).name().toStdString();
    EXPECT_TRUE(preview->gpuPresenting());
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Ended when main returns, after the application below has closed its connection.
    const tandra::testing::XvfbServer xvfb;
    if (xvfb.name().empty()) {
        startError = xvfb.missing();
    } else {
        setenv("DISPLAY", xvfb.name().c_str(), 1);
    }
    unsetenv("WAYLAND_DISPLAY");
    // Drawing on the card whatever the user's settings remember.
    setenv("TANDRA_PREVIEW_PRESENT", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        // Without the server Qt cannot start on xcb; the test then reports why.
        if (startError.empty()) {
            QApplication app(argc, argv);
            tandra::testing_support::watchModalDialogs();
            result = RUN_ALL_TESTS();
        } else {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            QApplication app(argc, argv);
            tandra::testing_support::watchModalDialogs();
            result = RUN_ALL_TESTS();
        }
    }
    return result;
}
