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
#include <QToolButton>

#include "automation/panel/automations_panel.h"
#include "core/core_client.h"
#include "panels/layers_panel.h"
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
    EXPECT_NE(docks->panel("tandra.automations")->findChild<AutomationsPanel*>(), nullptr)
        << "the dock lists the collection's automations";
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

// The Layers panel, the previews and the inspector share one selection: a layer picked in the
// panel gets the preview's marks and its toolbar, whatever the preview had picked before.
TEST(MainWindow, ALayerPickedInTheLayersPanelIsThePreviewsToo) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString left = CoreClient::newId();
    const QString right = CoreClient::newId();
    // The red layer that fills the scene goes: the two lie on the bare canvas.
    QJsonArray add{QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::redLayer}}};
    int number = 1;
    for (const auto& [layer, at] : {std::pair{left, QPointF(0.1, 0.1)},
                                    std::pair{right, QPointF(1.0, 0.5)}}) {
        const QString source = CoreClient::newId();
        add.append(testing_support::colourSource(source, layer == left ? "Left" : "Right", 0, 1, 0));
        QJsonObject command = testing_support::fullLayer(ids.one, canvas, layer, source);
        QJsonObject item = command.value("item").toObject();
        item["scene_item_id"] = ++number;
        item["placement"] = testing_support::freePlacement(at, 0.25);
        command["item"] = item;
        add.append(command);
    }
    ASSERT_TRUE(client.transact("Two layers", add));
    MainWindow window(client, "Test", QString());
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    PreviewWidget* preview = window.mainPreview();
    const QTransform toWidget = preview->canvasTransform();
    // The canvas is 16:9 and a colour fills it: each layer is a quarter of it.
    const double width = 16.0 / 9.0 * 0.25;
    const QPointF leftCorner = toWidget.map(QPointF(0.1, 0.1));
    const QPointF rightCorner = toWidget.map(QPointF(1.0, 0.5));
    const QPointF rightMiddle = toWidget.map(QPointF(1.0 + width / 2, 0.5 + 0.125));

    // Picked in the preview first.
    QTest::mouseClick(preview, Qt::LeftButton, {},
                      toWidget.map(QPointF(0.1 + width / 2, 0.1 + 0.125)).toPoint());
    ASSERT_EQ(preview->selectedItem(), left);
    EXPECT_EQ(preview->resizeHandleAt(leftCorner), 0);

    // Then in the panel.
    LayersPanel* layers = window.layersPanel();
    QListWidgetItem* rightRow = nullptr;
    for (int i = 0; i < layers->list()->count(); ++i) {
        if (layers->list()->item(i)->data(LayersPanel::kIdRole).toString() == right) {
            rightRow = layers->list()->item(i);
        }
    }
    ASSERT_NE(rightRow, nullptr);
    layers->list()->setCurrentItem(rightRow);
    EXPECT_EQ(client.layerSelection(), QStringList{right});
    EXPECT_EQ(preview->selectedItem(), right);
    EXPECT_EQ(window.verticalPreview()->selectedItem(), right);
    // The marks: the handles are the right layer's, none is left on the other.
    EXPECT_EQ(preview->resizeHandleAt(rightCorner), 0);
    EXPECT_EQ(preview->resizeHandleAt(leftCorner), -1);
    // The toolbar floats over the right layer and turns it, not the one picked before.
    QWidget* toolbar = preview->floatingToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_LT(std::abs(toolbar->geometry().center().x() - rightMiddle.x()), 2.0);
    QToolButton* rotate = nullptr;
    for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
        if (button->toolTip() == QStringLiteral("Rotate 90\u00b0")) {
            rotate = button;
        }
    }
    ASSERT_NE(rotate, nullptr);
    rotate->click();
    EXPECT_EQ(client.undoLabel(), "Rotate");
    const auto rotation = [&](const QString& id) {
        for (const QJsonValue& item : client.readers().editItems(ids.one)) {
            if (item.toObject().value("id").toString() == id) {
                return item.toObject()["placement"].toObject()["transform"].toObject()["rotation"]
                    .toDouble();
            }
        }
        return -1.0;
    };
    EXPECT_EQ(rotation(right), 90.0);
    EXPECT_EQ(rotation(left), 0.0);

    // A panel that drops its pick leaves the preview without marks.
    layers->list()->clearSelection();
    EXPECT_TRUE(testing_support::eventually([&] { return preview->selectedItem().isEmpty(); }));
    EXPECT_FALSE(toolbar->isVisible());
}

// What start-up's "--select" uses: the shown name picks a top-level layer, a nested scene's
// layer, or a layer inside that nested scene; a name nothing shows leaves the selection alone.
TEST(MainWindow, SelectsALayerByTheNameItShowsNestedScenesIncluded) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString nested = CoreClient::newId();
    QJsonObject command = testing_support::fullLayer(ids.one, canvas, nested, QString());
    QJsonObject item = command.value("item").toObject();
    item["scene_item_id"] = 2;
    item["content"] = QJsonObject{{"kind", "scene"}, {"scene", ids.two}};
    command["item"] = item;
    ASSERT_TRUE(client.transact("Nest Two", QJsonArray{command}));
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    const struct {
        const char* name;
        QString selected;
    } cases[] = {
        {"Red", testing_support::redLayer},
        {"Two", nested},
        {"Blue", testing_support::blueLayer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(window.selectLayerNamed(c.name));
        EXPECT_EQ(window.selectedItem(), c.selected);
    }
    EXPECT_FALSE(window.selectLayerNamed("Green"));
    EXPECT_FALSE(window.selectLayerNamed("blue"));
    EXPECT_EQ(window.selectedItem(), testing_support::blueLayer);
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
              QString::fromUtf8("Couldn't open “<b>Friday.tandrascenes”: it isn't there anymore."));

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
