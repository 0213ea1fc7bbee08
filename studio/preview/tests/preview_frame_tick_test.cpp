// The preview's frame tick over a client in memory: it runs at the canvas's frame rate only
// while the shown picture moves by itself, slows down while nobody sees the preview, and stops
// while the user hides it.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString kTimer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0a1");

// Scene "One" with a countdown layer over its red one; the countdown has not started.
class PreviewFrameTick : public testing::Test {
  protected:
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject layer = testing_support::fullLayer(
            ids.one, canvas, "0192f3a0-7a5e-7000-8000-00000000d0a1", kTimer);
        QJsonObject item = layer.value("item").toObject();
        item.insert("scene_item_id", 2);
        layer.insert("item", item);
        ASSERT_TRUE(client.transact(
            "Clock", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                            {"id", kTimer},
                                            {"type_id", "tandra.timer"},
                                            {"name", "Clock"},
                                            {"props", QJsonObject{{"values", QJsonObject{}}}}},
                                layer}));
    }

    bool timer(const char* op) {
        return client.transact(
            "Timer", QJsonArray{QJsonObject{{"cmd", "timer"}, {"source", kTimer}, {"op", op}}});
    }

    QTemporaryDir settings;
    CoreClient client;
    QString canvas;
};

TEST_F(PreviewFrameTick, TicksAtTheCanvasRateOnlyWhileATimerRuns) {
    PreviewWidget preview(client);
    EXPECT_FALSE(preview.wantsFrames());
    EXPECT_FALSE(preview.frameTimer()->isActive());

    ASSERT_TRUE(timer("start"));
    EXPECT_TRUE(preview.wantsFrames());
    EXPECT_TRUE(preview.frameTimer()->isActive());
    const struct {
        int num;
        int den;
        int intervalMs;
    } rates[] = {{30, 1, 33}, {60000, 1001, 16}, {60, 1, 16}, {240, 1, 8}};
    for (const auto& rate : rates) {
        ASSERT_TRUE(client.transact(
            "Rate",
            QJsonArray{QJsonObject{{"cmd", "set_canvas_fps"},
                                   {"canvas", canvas},
                                   {"fps", QJsonObject{{"num", rate.num}, {"den", rate.den}}}}}))
            << rate.num;
        EXPECT_EQ(preview.frameInterval(), rate.intervalMs) << rate.num << "/" << rate.den;
        EXPECT_TRUE(preview.frameTimer()->isActive());
    }

    ASSERT_TRUE(timer("pause"));
    EXPECT_FALSE(preview.wantsFrames());
    EXPECT_FALSE(preview.frameTimer()->isActive());
}

TEST_F(PreviewFrameTick, AShownPreviewRepaintsItselfWhileTheTimerRuns) {
    PreviewWidget preview(client);
    preview.resize(400, 260);
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                ++*count;
            }
            return false;
        }
    } counter(&paints);
    preview.installEventFilter(&counter);
    ASSERT_TRUE(timer("start"));
    // Nothing else changes: every paint after the first comes from the tick.
    ASSERT_TRUE(testing_support::eventually([&] { return paints >= 4; }));
    preview.removeEventFilter(&counter);
}

TEST_F(PreviewFrameTick, NobodySeeingThePreviewSlowsItAndTheUsersHidingStopsIt) {
    PreviewWidget preview(client);
    preview.resize(400, 260);
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    ASSERT_TRUE(timer("start"));
    ASSERT_TRUE(preview.frameTimer()->isActive());

    // Hidden by its window: it keeps ticking, once a second, while the picture moves.
    preview.hide();
    ASSERT_TRUE(preview.obscured());
    QSignalSpy ticks(preview.frameTimer(), &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(testing_support::hangLimitMs));
    EXPECT_TRUE(preview.frameTimer()->isActive());
    EXPECT_EQ(preview.frameTimer()->interval(), 1000);
    // Seen again, at once at the frame rate.
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    EXPECT_EQ(preview.frameTimer()->interval(), preview.frameInterval());

    // The user hides the preview: no tick at all, whatever the picture does.
    PreviewWidget::setPreviewHidden(true);
    EXPECT_FALSE(preview.frameTimer()->isActive());
    ASSERT_TRUE(timer("reset"));
    ASSERT_TRUE(timer("start"));
    EXPECT_FALSE(preview.frameTimer()->isActive());
    PreviewWidget::setPreviewHidden(false);
    EXPECT_TRUE(preview.frameTimer()->isActive());
}

}  // namespace
}  // namespace tandra
