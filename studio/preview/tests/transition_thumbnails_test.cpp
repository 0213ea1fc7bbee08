// The transition list's thumbnails on the offscreen platform: the rows' sizes before and after
// any row has frames, the frames the renderer (on llvmpipe) draws for a pack transition while the
// kinds it cannot draw keep their icon, and the animation that moves only while the list is open.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "preview/transitions/transition_bar.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::eventually;

class TransitionThumbnails : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder.path());
        testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact(
            "Default", QJsonArray{QJsonObject{{"cmd", "set_transition"},
                                              {"transition", QJsonObject{{"type", "pack"},
                                                                         {"id", "cube"},
                                                                         {"duration_ms", 800}}}}}));
        host.resize(1400, 60);
        bar = new TransitionBar(client, &host);
        bar->resize(1400, 40);
        host.show();
        ASSERT_TRUE(testing_support::exposed(&host));
    }
    void TearDown() override {
        delete bar;
        preview.reset();
    }

    // Starts a renderer and hands it to the bar.
    void giveRenderer() {
        preview = std::make_unique<PreviewWidget>(client);
        preview->initGpu();
        PreviewWidget* shown = preview.get();
        ASSERT_TRUE(eventually([shown] {
            return !takeCoreString(core_gpu_status_text(shown->renderer())).isEmpty();
        })) << "the renderer never started";
        bar->setRendererProvider([shown] { return shown->renderer(); });
    }

    int rowOfKey(const QString& key) const {
        return bar->transitionBox()->findData(key, TransitionBar::KeyRole);
    }
    QSize rowSize(int row) const {
        QComboBox* box = bar->transitionBox();
        QStyleOptionViewItem option;
        option.initFrom(box->view());
        option.font = box->font();
        option.fontMetrics = box->fontMetrics();
        return box->itemDelegate()->sizeHint(option, box->model()->index(row, 0));
    }
    int rowOfDescription(const char* desc) const {
        QComboBox* box = bar->transitionBox();
        for (int row = 0; row < box->count(); ++row) {
            if (box->itemData(row, Qt::AccessibleDescriptionRole).toString() == desc) {
                return row;
            }
        }
        return -1;
    }

    testing_support::PreviewDrawingSwitch onRenderer{nullptr};  // first: put back last
    QTemporaryDir folder;
    CoreClient client;
    QWidget host;
    TransitionBar* bar = nullptr;
    std::unique_ptr<PreviewWidget> preview;
};

TEST_F(TransitionThumbnails, ThePackRowPlaysItsFramesTheOthersKeepTheirIcon) {
    const int fade = rowOfKey("fade");
    const int cube = rowOfKey("pack:cube");
    ASSERT_GE(fade, 0);
    ASSERT_GE(cube, 0);
    // Before any frames: the narrow icon column, and no thumbnail row.
    const int iconSize = bar->transitionBox()->iconSize().height();
    const QFontMetrics metrics = bar->transitionBox()->fontMetrics();
    const QString fadeText = bar->transitionBox()->itemText(fade);
    EXPECT_EQ(rowSize(fade).width(), iconSize + metrics.horizontalAdvance(fadeText) + 32);
    EXPECT_EQ(rowSize(rowOfDescription("separator")), QSize(0, 9));
    EXPECT_EQ(rowSize(rowOfDescription("header")).height(), 24);

    giveRenderer();
    ASSERT_TRUE(eventually([&] { return bar->cachedFrames("pack:cube").size() == 16; }));
    ASSERT_TRUE(eventually(
        [&] { return bar->transitionBox()->findData(true, TransitionBar::ThumbRole) >= 0; }));
    // The kinds the renderer cannot draw are remembered as tried and keep their own icon.
    EXPECT_TRUE(bar->cachedFrames("fade").isEmpty());
    EXPECT_EQ(bar->thumbIcon(fade).cacheKey(), bar->transitionBox()->itemIcon(fade).cacheKey());
    EXPECT_FALSE(bar->transitionBox()->itemData(fade, TransitionBar::ThumbRole).toBool());
    EXPECT_TRUE(bar->transitionBox()->itemData(cube, TransitionBar::ThumbRole).toBool());
    // The row shows frame 7 until the list opens.
    const QList<QIcon> frames = bar->cachedFrames("pack:cube");
    EXPECT_EQ(bar->thumbIcon(cube).cacheKey(), frames.at(7).cacheKey());
    // The frames go from the leaving sample to the arriving one.
    const QImage first = frames.first().pixmap(QSize(64, 36)).toImage();
    const QImage last = frames.last().pixmap(QSize(64, 36)).toImage();
    EXPECT_NE(first.pixelColor(3, 3), last.pixelColor(3, 3));
    // Once a row has frames every row keeps the wide column; a thumbnail row is 44 high.
    EXPECT_EQ(rowSize(fade).width(), 64 + metrics.horizontalAdvance(fadeText) + 32);
    EXPECT_EQ(rowSize(cube).height(), 44);
    // A refresh keeps the frames: the row starts on the first one again.
    bar->refresh();
    const int again = rowOfKey("pack:cube");
    EXPECT_EQ(bar->transitionBox()->itemIcon(again).cacheKey(), frames.first().cacheKey());
}

TEST_F(TransitionThumbnails, TheAnimationMovesOnlyWhileTheListIsOpen) {
    // The test steps the animation itself: the bar's own 90 ms step would also move it while the
    // list's window takes its time to show.
    bar->animationTimer()->stop();
    EXPECT_EQ(bar->animationFrame(), 7);
    bar->advanceAnimation();
    EXPECT_EQ(bar->animationFrame(), 7);
    bar->transitionBox()->showPopup();
    ASSERT_TRUE(testing_support::exposed(bar->transitionBox()->view()->window()));
    bar->advanceAnimation();
    EXPECT_EQ(bar->animationFrame(), 8);
    for (int i = 0; i < 8; ++i) {
        bar->advanceAnimation();
    }
    EXPECT_EQ(bar->animationFrame(), 0);  // after frame 15
    bar->transitionBox()->hidePopup();
}

}  // namespace
}  // namespace tandra
