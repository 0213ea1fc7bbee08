// The main window on the offscreen platform over a collection in memory.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "preview/widget/preview_widget.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"
#include "window/dock_layer.h"
#include "window/main_window.h"
#include "window/toast.h"
#include "window/window_layout_file.h"

namespace tandra {
namespace {

QColor canvasCentre(PreviewWidget* preview) {
    const QImage picture = preview->grab().toImage();
    const QPointF centre = preview->canvasRect().center() * picture.devicePixelRatio();
    return picture.pixelColor(centre.toPoint());
}

QListWidgetItem* row(ScenesPanel* panel, const QString& name) {
    const QList<QListWidgetItem*> rows = panel->list()->findItems(name, Qt::MatchExactly);
    return rows.isEmpty() ? nullptr : rows.first();
}

TEST(MainWindow, AClickOnASceneTakesItOnAirAndThePreviewFollows) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    EXPECT_EQ(window.scenesPanel()->list()->count(), 2);
    EXPECT_EQ(canvasCentre(window.mainPreview()), QColor(255, 0, 0));

    QListWidgetItem* two = row(window.scenesPanel(), "Two");
    ASSERT_NE(two, nullptr);
    QListWidget* list = window.scenesPanel()->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(two).center());
    EXPECT_EQ(client.readers().programScene(), ids.two);
    EXPECT_EQ(client.undoLabel(), "Switch to Two");
    EXPECT_EQ(canvasCentre(window.mainPreview()), QColor(0, 0, 255));
}

TEST(MainWindow, OpensInTheStreamingArrangement) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    DockLayer* docks = window.docks();
    EXPECT_EQ(window.currentLayout(), "Streaming");
    const QStringList ids = docks->panels().keys();
    EXPECT_EQ(ids, (QStringList{"tandra.automations", "tandra.chat", "tandra.detect",
                                "tandra.inspector", "tandra.layers", "tandra.mixer",
                                "tandra.preview", "tandra.scenes"}));
    EXPECT_EQ(docks->dockWidgetArea(docks->panel("tandra.scenes")), Qt::LeftDockWidgetArea);
    EXPECT_EQ(docks->dockWidgetArea(docks->panel("tandra.layers")), Qt::LeftDockWidgetArea);
    EXPECT_EQ(docks->dockWidgetArea(docks->panel("tandra.inspector")), Qt::RightDockWidgetArea);
    EXPECT_EQ(docks->dockWidgetArea(docks->panel("tandra.mixer")), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(docks->tabifiedDockWidgets(docks->panel("tandra.inspector"))
                    .contains(docks->panel("tandra.chat")));
    EXPECT_TRUE(docks->tabifiedDockWidgets(docks->panel("tandra.mixer"))
                    .contains(docks->panel("tandra.automations")));
    EXPECT_FALSE(docks->tabifiedDockWidgets(docks->panel("tandra.scenes"))
                     .contains(docks->panel("tandra.layers")));
    // The panels scenes list is beside the program, the program in the middle.
    const QRect scenes = docks->panel("tandra.scenes")->geometry();
    const QRect program = docks->panel("tandra.preview")->geometry();
    EXPECT_LT(scenes.right(), program.left());
    for (QDockWidget* dock : docks->panels()) {
        EXPECT_FALSE(dock->features().testFlag(QDockWidget::DockWidgetClosable))
            << dock->objectName().toStdString();
    }
}

TEST(MainWindow, KeepsItsArrangementAcrossARestart) {
    QTemporaryDir data;
    CoreClient client;
    testing_support::openTwoScenes(client);
    {
        MainWindow window(client, "Test", data.path());
        window.show();
        ASSERT_TRUE(testing_support::exposed(&window));
        window.applyLayout("Compact");
        window.close();
    }
    ASSERT_TRUE(readWindowLayout(windowLayoutPath(data.path())).has_value());
    MainWindow again(client, "Test", data.path());
    again.show();
    ASSERT_TRUE(testing_support::exposed(&again));
    EXPECT_EQ(again.currentLayout(), "Compact");
    EXPECT_TRUE(again.docks()->tabifiedDockWidgets(again.docks()->panel("tandra.scenes"))
                    .contains(again.docks()->panel("tandra.layers")));
}

TEST(MainWindow, ShowsRefusalsInTheToast) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    emit client.commitRejected(QStringLiteral("<b>No</b>"));
    EXPECT_TRUE(window.toast()->isVisible());
    EXPECT_EQ(window.toast()->text(), "<b>No</b>");
    EXPECT_EQ(window.toast()->textFormat(), Qt::PlainText);
}

TEST(MainWindow, ShowsThemeErrorsInTheToast) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    emit ThemeManager::instance().themeError(QStringLiteral("The theme “Dusk” has no colours"));
    EXPECT_TRUE(window.toast()->isVisible());
    EXPECT_EQ(window.toast()->text(), "The theme “Dusk” has no colours");
}

TEST(MainWindow, APickInOneCanvassPreviewIsThePickInTheOther) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    PreviewWidget* main = window.mainPreview();
    PreviewWidget* vertical = window.verticalPreview();
    main->setSelectedItem(QStringLiteral("0192f3a0-7a5e-7000-8000-0000000000b1"));
    EXPECT_EQ(vertical->selectedItem(), main->selectedItem());
    vertical->setSelectedItem(QString());
    EXPECT_EQ(main->selectedItem(), QString());
}

TEST(MainWindow, AFileItCannotOpenIsSaidSoAndTheWindowComesForward) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.showMinimized();
    EXPECT_FALSE(window.openFile(QStringLiteral("/shows/<b>Friday.tandrascenes")));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.toast()->isVisible());
    EXPECT_EQ(window.toast()->text(),
              QString::fromUtf8("Studio can't open “<b>Friday.tandrascenes” yet."));

    QStringList opened;
    window.setFileOpener([&opened](const QString& path) {
        opened << path;
        return path.endsWith(QLatin1String(".tandratheme"));
    });
    EXPECT_TRUE(window.openFile(QStringLiteral("/shows/Look.tandratheme")));
    EXPECT_FALSE(window.openFile(QStringLiteral("/shows/broken.tandrascenes")));
    EXPECT_EQ(opened, QStringList({"/shows/Look.tandratheme", "/shows/broken.tandrascenes"}));
}

TEST(MainWindow, DroppedOwnFilesOpenAfterTheDropInTheirOrder) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    QStringList opened;
    window.setFileOpener([&opened](const QString& path) {
        opened << path;
        return true;
    });
    const struct {
        QList<QUrl> urls;
        bool accepted;
        QStringList opens;
    } cases[] = {
        {{QUrl::fromLocalFile("/shows/notes.txt"), QUrl::fromLocalFile("/shows/B.tandratheme"),
          QUrl("https://example.com/A.tandrascenes"), QUrl::fromLocalFile("/shows/A.TandraScenes")},
         true,
         {"/shows/B.tandratheme", "/shows/A.TandraScenes"}},
        {{QUrl::fromLocalFile("/shows/notes.txt")}, false, {}},
    };
    for (const auto& c : cases) {
        opened.clear();
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        EXPECT_TRUE(opened.isEmpty());
        QApplication::processEvents();
        EXPECT_EQ(opened, c.opens);
    }
}

}  // namespace
}  // namespace tandra
