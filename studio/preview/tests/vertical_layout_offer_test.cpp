// The vertical preview's offer of a layout of its own, on the offscreen platform: the badge
// shows only while the shown scene has no layout on the active vertical canvas, keeps its width
// between its floor and the preview's, and its two buttons make a linked copy of the horizontal
// layout or an empty one, saying either way that the vertical canvas is being worked on.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString verticalId = testing_support::verticalCanvasId;

using testing_support::addVerticalCanvas;

class VerticalLayoutOffer : public testing::Test {
  protected:
    void SetUp() override { ids = testing_support::openTwoScenes(client); }

    QToolButton* button(PreviewWidget& preview, const QString& text) {
        for (QToolButton* b : preview.fitBadge()->findChildren<QToolButton*>()) {
            if (b->text() == text) {
                return b;
            }
        }
        return nullptr;
    }

    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(VerticalLayoutOffer, TheBadgeShowsOnlyForASceneWithoutAVerticalLayout) {
    PreviewWidget main(client);
    EXPECT_EQ(main.fitBadge(), nullptr);
    EXPECT_FALSE(main.needsVerticalLayout());

    PreviewWidget vertical(client, nullptr, true);
    vertical.resize(300, 500);
    vertical.show();
    ASSERT_TRUE(testing_support::exposed(&vertical));
    ASSERT_NE(vertical.fitBadge(), nullptr);
    EXPECT_EQ(vertical.fitBadge()->objectName(), "FitBadge");
    // No vertical canvas, then one that is not shown: no offer.
    EXPECT_FALSE(vertical.fitBadge()->isVisible());
    ASSERT_TRUE(addVerticalCanvas(client, "hidden"));
    EXPECT_FALSE(vertical.needsVerticalLayout());
    EXPECT_FALSE(vertical.fitBadge()->isVisible());
    ASSERT_TRUE(client.transact("Show", QJsonArray{QJsonObject{{"cmd", "set_canvas_presence"},
                                                               {"canvas", verticalId},
                                                               {"presence", "active"}}}));
    EXPECT_TRUE(vertical.needsVerticalLayout());
    EXPECT_TRUE(vertical.fitBadge()->isVisible());
    EXPECT_EQ(vertical.fitBadge()->y(), static_cast<int>(vertical.canvasRect().top()) + 10);
    EXPECT_EQ(vertical.fitBadge()->x(), (vertical.width() - vertical.fitBadge()->width()) / 2);
}

TEST_F(VerticalLayoutOffer, TheBadgeKeepsItsWidthBetweenItsFloorAndThePreviews) {
    ASSERT_TRUE(addVerticalCanvas(client, "active"));
    PreviewWidget vertical(client, nullptr, true);
    vertical.show();
    ASSERT_TRUE(testing_support::exposed(&vertical));
    const struct {
        int previewWidth;
        int badgeWidth;
    } rows[] = {{140, 120}, {200, 176}, {900, 300}};
    for (const auto& row : rows) {
        vertical.resize(row.previewWidth, 600);
        const int hinted = std::max(vertical.fitBadge()->minimumSizeHint().width(), 300);
        const int expected = row.badgeWidth == 300 ? hinted : row.badgeWidth;
        EXPECT_EQ(vertical.fitBadge()->width(), expected) << row.previewWidth;
    }
}

TEST_F(VerticalLayoutOffer, EachButtonMakesItsLayoutAndActivatesTheVerticalCanvas) {
    const struct {
        const char* button;
        qsizetype layers;  // on the vertical canvas afterwards
        const char* undo;
    } cases[] = {
        {"Start empty", 0, "Start an empty vertical layout"},
        {"Make vertical layout", 1, "Make vertical layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CoreClient fresh;
        testing_support::openTwoScenes(fresh);
        ASSERT_TRUE(addVerticalCanvas(fresh, "active"));
        PreviewWidget vertical(fresh, nullptr, true);
        vertical.resize(300, 500);
        vertical.show();
        ASSERT_TRUE(testing_support::exposed(&vertical));
        QSignalSpy activated(&vertical, &PreviewWidget::activated);
        QToolButton* pressed = button(vertical, c.button);
        ASSERT_NE(pressed, nullptr);
        pressed->click();
        const QString scene = fresh.readers().programScene();
        EXPECT_TRUE(fresh.readers().hasLayout(scene, verticalId));
        EXPECT_EQ(fresh.readers().layoutItems(verticalId, scene).size(), c.layers);
        EXPECT_EQ(fresh.undoLabel(), c.undo);
        EXPECT_FALSE(vertical.fitBadge()->isVisible());
        ASSERT_EQ(activated.count(), 1);
        EXPECT_EQ(activated.at(0).at(0).toBool(), true);
        // Pressed again on a scene that has its layout now: the core refuses, the press still
        // says which canvas is worked on.
        vertical.makeVerticalLayout(false);
        EXPECT_EQ(activated.count(), 2);
    }
}

}  // namespace
}  // namespace tandra
