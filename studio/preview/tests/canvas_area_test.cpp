// The canvas area on the offscreen platform over a collection with a vertical canvas: which
// previews show, which canvas is edited, how wide the vertical preview is, what the vertical
// canvas shows and the header in studio mode.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "preview/canvases/canvas_area.h"
#include "preview/widget/preview_widget.h"
#include "preview/canvases/program_monitor.h"
#include "preview/transitions/transition_bar.h"
#include "preview/canvases/vertical_shows.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString verticalId = testing_support::verticalCanvasId;

class CanvasAreaTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        ids = testing_support::openTwoScenes(client);
    }

    // A vertical canvas of 1080 x 1920, shown.
    void addVerticalCanvas() {
        ASSERT_TRUE(testing_support::addVerticalCanvas(client));
        ASSERT_FALSE(client.readers().activeVerticalCanvas().isEmpty());
    }

    // The area with its two previews, shown at a size.
    void makeArea(QSize size = {1200, 700}) {
        main = new PreviewWidget(client, nullptr, false);
        vertical = new PreviewWidget(client, nullptr, true);
        area = std::make_unique<CanvasArea>(client, main, vertical);
        area->resize(size);
        area->show();
        ASSERT_TRUE(testing_support::exposed(area.get()));
    }

    QTemporaryDir folder;
    CoreClient client;
    testing_support::TwoScenes ids;
    PreviewWidget* main = nullptr;
    PreviewWidget* vertical = nullptr;
    std::unique_ptr<CanvasArea> area;
};

TEST_F(CanvasAreaTest, TheKeptViewIsReadBackAndBothByDefault) {
    const struct {
        const char* stored;  // null: nothing stored
        int view;
    } cases[] = {{nullptr, CanvasArea::Both},        {"horizontal", CanvasArea::Horizontal},
                 {"vertical", CanvasArea::Vertical}, {"both", CanvasArea::Both},
                 {"Vertical", CanvasArea::Both},     {"sideways", CanvasArea::Both}};
    for (const auto& c : cases) {
        QSettings().remove("canvas/view");
        if (c.stored) {
            QSettings().setValue("canvas/view", c.stored);
        }
        auto* mainPreview = new PreviewWidget(client);
        auto* verticalPreview = new PreviewWidget(client, nullptr, true);
        CanvasArea made(client, mainPreview, verticalPreview);
        EXPECT_EQ(made.view(), c.view) << (c.stored ? c.stored : "nothing");
    }
}

TEST_F(CanvasAreaTest, WithoutAVerticalCanvasOnlyTheMainPreviewShows) {
    makeArea();
    EXPECT_FALSE(area->switchHeader()->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_TRUE(main->isVisible());

    addVerticalCanvas();
    EXPECT_TRUE(area->switchHeader()->isVisible());
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(area->editingLabel()->text(), "Editing the horizontal canvas");
    EXPECT_TRUE(main->property("editing").toBool());
    EXPECT_FALSE(vertical->property("editing").toBool());
    EXPECT_EQ(area->viewButton(CanvasArea::Vertical)->toolTip(),
              "The vertical canvas, 1080 × 1920 at 30 fps (what the vertical destinations get)");

    // The vertical canvas goes: so do its preview and its editing.
    client.setEditingVertical(true);
    ASSERT_TRUE(client.transact("Hide", QJsonArray{QJsonObject{{"cmd", "set_canvas_presence"},
                                                               {"canvas", verticalId},
                                                               {"presence", "hidden"}}}));
    EXPECT_FALSE(area->switchHeader()->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_FALSE(client.readers().editingVerticalFlag());
}

// In one view the edited canvas follows the view; in both, a press in a preview chooses it.
TEST_F(CanvasAreaTest, TheViewAndAPressChooseTheEditedCanvas) {
    addVerticalCanvas();
    makeArea();
    const struct {
        int view;
        bool mainShown;
        bool verticalShown;
        bool editingVertical;
    } steps[] = {{CanvasArea::Vertical, false, true, true},
                 {CanvasArea::Both, true, true, true},  // both keeps the choice made
                 {CanvasArea::Horizontal, true, false, false},
                 {CanvasArea::Both, true, true, false}};
    for (const auto& step : steps) {
        area->viewButton(step.view)->click();
        EXPECT_EQ(QSettings().value("canvas/view").toString(), CanvasArea::viewKey(step.view));
        EXPECT_EQ(main->isVisible(), step.mainShown) << step.view;
        EXPECT_EQ(vertical->isVisible(), step.verticalShown) << step.view;
        EXPECT_EQ(client.editingVertical(), step.editingVertical) << step.view;
        EXPECT_EQ(area->verticalShowsButton()->isVisible(), step.view != CanvasArea::Horizontal);
    }
    QTest::mouseClick(vertical, Qt::LeftButton, {}, vertical->rect().center());
    EXPECT_TRUE(client.editingVertical());
    EXPECT_EQ(area->editingLabel()->text(), "Editing the vertical canvas");
    EXPECT_TRUE(vertical->property("editing").toBool());
    EXPECT_FALSE(main->property("editing").toBool());
    QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
    EXPECT_FALSE(client.editingVertical());
}

TEST_F(CanvasAreaTest, TheVerticalPreviewIsAsWideAsItsCanvasBesideTheMainOne) {
    addVerticalCanvas();
    makeArea({1600, 700});
    // The header over the previews and the transitions bar under them.
    const int header = area->switchHeader()->height() + area->transitionBar()->height();
    area->resize(1600, 600 + header);
    QTest::qWait(0);
    ASSERT_EQ(main->height(), 600);
    // (600 - 32) x 0.5625 = 319.5, truncated, and the margins.
    EXPECT_EQ(vertical->width(), 351);
    area->resize(300, 200);
    QTest::qWait(0);
    EXPECT_EQ(vertical->width(), 160);  // never narrower
    area->viewButton(CanvasArea::Vertical)->click();
    EXPECT_EQ(vertical->maximumWidth(), QWIDGETSIZE_MAX);  // alone, it takes the row
}

TEST_F(CanvasAreaTest, ThePinnedSceneIsNamedAndItsDeletionSaid) {
    addVerticalCanvas();
    makeArea();
    QToolButton* shows = area->verticalShowsButton();
    EXPECT_EQ(shows->text(), "Vertical shows: scene on air");
    EXPECT_FALSE(shows->property("pinned").toBool());

    // The menu offers following and each scene; choosing one pins it.
    QMenu menu;
    fillVerticalShowsMenu(&menu, client);
    QStringList entries;
    QAction* two = nullptr;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            entries.append(action->text());
        }
        if (action->text() == "Two") {
            two = action;
        }
    }
    EXPECT_EQ(entries, (QStringList{"The scene on air (follows the main canvas)", "One", "Two"}));
    ASSERT_NE(two, nullptr);
    two->trigger();
    EXPECT_EQ(client.readers().verticalPinnedScene(), ids.two);
    EXPECT_EQ(shows->text(), "Pinned: Two");
    EXPECT_TRUE(shows->property("pinned").toBool());

    ASSERT_TRUE(client.transact("Delete",
                                QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", ids.two}}}));
    EXPECT_TRUE(area->deletedNotice()->isVisible());
    EXPECT_EQ(area->deletedNotice()->text(),
              QString::fromUtf8("\u201cTwo\u201d deleted: following the scene on air"));
    EXPECT_FALSE(area->editingLabel()->isVisible());
    EXPECT_EQ(shows->text(), "Vertical shows: scene on air");
}

TEST_F(CanvasAreaTest, StudioModeNamesThePreviewAndTheProgram) {
    addVerticalCanvas();
    makeArea();
    client.setEditingVertical(true);
    ASSERT_TRUE(client.setPreview(ids.two));
    EXPECT_TRUE(area->studioHeader()->isVisible());
    EXPECT_TRUE(area->programMonitor()->isVisible());
    EXPECT_FALSE(area->switchHeader()->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_FALSE(client.readers().editingVerticalFlag());
    ASSERT_TRUE(client.transact("Leave", QJsonArray{QJsonObject{{"cmd", "set_preview"}}}));
    EXPECT_FALSE(area->studioHeader()->isVisible());
    EXPECT_FALSE(area->programMonitor()->isVisible());
    EXPECT_TRUE(area->switchHeader()->isVisible());
    EXPECT_TRUE(vertical->isVisible());
}

}  // namespace
}  // namespace tandra
