// The status bar over the real core on the offscreen platform.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/studio_status_bar.h"

namespace tandra {
namespace {

using testing_support::hangLimitMs;

// Handles the bar only compares and hands on; applyReading never calls the core with them.
TandraRenderer* fakeRenderer(int n) {
    return reinterpret_cast<TandraRenderer*>(quintptr(0x1000 * n));
}

StudioStatusBar::Reading reading(qint64 ticks, qint64 frames, qint64 at) {
    StudioStatusBar::Reading r;
    r.stats = QJsonObject{{"ticks", ticks}, {"output_frames", frames}};
    r.at = at;
    return r;
}

TEST(StudioStatusBar, WithoutARendererTheRateIsUnknownAgainstTheCanvasRate) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    QMainWindow window;
    auto* bar = new StudioStatusBar(client, {}, &window);
    window.setStatusBar(bar);
    QSignalSpy polled(bar, &StudioStatusBar::polled);
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_TRUE(polled.count() > 0 || polled.wait(hangLimitMs));
    EXPECT_TRUE(bar->polling());
    EXPECT_EQ(bar->rateLabel()->text(), QStringLiteral("— / 60 fps"));
    EXPECT_TRUE(bar->usageLabel()->text().startsWith("Tandra uses CPU"));
    EXPECT_TRUE(bar->usageLabel()->toolTip().endsWith("\n\nClick to choose graphics cards."));
    EXPECT_EQ(bar->usageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar->rateLabel()->textFormat(), Qt::PlainText);
    // The permanent readouts stand in the order note, usage, rate.
    EXPECT_LT(bar->usageLabel()->x(), bar->rateLabel()->x());

    bar->hide();
    EXPECT_FALSE(bar->polling());
    waitForCoreJobs(client.handle());
}

TEST(StudioStatusBar, OnlyALeftReleaseOnTheUsageAsksForTheCards) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    QMainWindow window;
    auto* bar = new StudioStatusBar(client, {}, &window);
    window.setStatusBar(bar);
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    QSignalSpy asked(bar, &StudioStatusBar::graphicsCardsRequested);
    QTest::mouseClick(bar->usageLabel(), Qt::RightButton);
    QTest::mousePress(bar->usageLabel(), Qt::LeftButton);
    QTest::mouseClick(bar->rateLabel(), Qt::LeftButton);
    EXPECT_EQ(asked.count(), 0);
    QTest::mouseRelease(bar->usageLabel(), Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
    waitForCoreJobs(client.handle());
}

TEST(StudioStatusBar, TheMeterNeedsTwoSamplesOfOneRenderer) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    StudioStatusBar bar(client, {});
    bar.applyReading(fakeRenderer(1), reading(100, 50, 1000));
    EXPECT_EQ(bar.rateLabel()->text(), QStringLiteral("— / 60 fps"));
    bar.applyReading(fakeRenderer(1), reading(160, 110, 2000));
    EXPECT_EQ(bar.rateLabel()->text(), QStringLiteral("60.0 / 60 fps"));
    // No output frames between two samples: the clock's ticks count.
    bar.applyReading(fakeRenderer(1), reading(190, 110, 3000));
    EXPECT_EQ(bar.rateLabel()->text(), QStringLiteral("30.0 / 60 fps"));
    // A counter that went back: unknown for this poll, measured again from the next.
    bar.applyReading(fakeRenderer(1), reading(10, 5, 4000));
    EXPECT_EQ(bar.rateLabel()->text(), QStringLiteral("— / 60 fps"));
    bar.applyReading(fakeRenderer(1), reading(35, 30, 4500));
    EXPECT_EQ(bar.rateLabel()->text(), QStringLiteral("50.0 / 60 fps"));
    // A new renderer starts again even with higher counters.
    bar.applyReading(fakeRenderer(2), reading(1000, 1000, 5500));
    EXPECT_EQ(bar.rateLabel()->text(), QStringLiteral("— / 60 fps"));
    // No time passed.
    bar.applyReading(fakeRenderer(2), reading(1010, 1010, 5500));
    EXPECT_EQ(bar.meter().rate, -1);
    bar.applyReading(nullptr, {});
    EXPECT_FALSE(bar.meter().primed);
}

TEST(StudioStatusBar, ReadsTheCanvasRateAndListsStarvedCaptures) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(client.transact(
        "Frame rate",
        QJsonArray{QJsonObject{{"cmd", "set_canvas_fps"},
                               {"canvas", canvas},
                               {"fps", QJsonObject{{"num", 30000}, {"den", 1001}}}}}));
    StudioStatusBar bar(client, {});
    StudioStatusBar::Reading r = reading(0, 0, 0);
    r.stats["captures"] = QJsonObject{{"canvas_fps", 29.97},
                                      {"items", QJsonArray{QJsonObject{{"kind", "window"},
                                                                       {"name", "<b>Chat</b>"},
                                                                       {"fresh_fps", 4},
                                                                       {"starved", true},
                                                                       {"on_program", true}}}}};
    bar.applyReading(fakeRenderer(1), r);
    EXPECT_EQ(bar.rateLabel()->text(), QStringLiteral("— / 29.97 fps  ·  Window: 4 fps"));
    EXPECT_TRUE(bar.rateLabel()->toolTip().contains("\n\nCaptures on the program"));
    EXPECT_TRUE(bar.rateLabel()->toolTip().contains("<b>Chat</b> (Window): 4 of 29.97 fps"));
    // Without a status text from the card the usage readout has nothing of it.
    EXPECT_EQ(bar.usageLabel()->text(), QStringLiteral("Tandra uses CPU —  ·  GPU —"));
}

TEST(StudioStatusBar, AProgramFarBelowTheCanvasRateNamesTheFiltersThatHoldItBack) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    StudioStatusBar bar(client, {});
    bar.applyReading(fakeRenderer(1), reading(100, 0, 1000));
    // Four frames in the second, the Screen's filters 230 ms of each.
    StudioStatusBar::Reading slow = reading(104, 0, 2000);
    slow.stats["report"] = QJsonObject{
        {"frames", 4},
        {"labelled", QJsonArray{QJsonObject{{"label", "filters: Screen"}, {"ms", 920}},
                                QJsonObject{{"label", "draw: Scene"}, {"ms", 40}}}}};
    bar.applyReading(fakeRenderer(1), slow);
    EXPECT_EQ(bar.rateLabel()->text(),
              QStringLiteral("4.0 / 60 fps  ·  slowed by the filters of Screen"));
    EXPECT_TRUE(bar.rateLabel()->toolTip().contains(
        "\n\nThe filters of Screen take 230.0 ms of every frame"))
        << bar.rateLabel()->toolTip().toStdString();
    // Back at the canvas's rate nothing is named.
    StudioStatusBar::Reading quick = reading(164, 0, 3000);
    quick.stats["report"] = QJsonObject{
        {"frames", 60},
        {"labelled", QJsonArray{QJsonObject{{"label", "filters: Screen"}, {"ms", 60}}}}};
    bar.applyReading(fakeRenderer(1), quick);
    EXPECT_EQ(bar.rateLabel()->text(), QStringLiteral("60.0 / 60 fps"));
}

TEST(StudioStatusBar, MeasuresTheRenderersProgramRate) {
    const testing_support::PreviewDrawingSwitch gpu(nullptr);
    CoreClient client;
    testing_support::openTwoScenes(client);
    QMainWindow window;
    auto* preview = new PreviewWidget(client);
    window.setCentralWidget(preview);
    auto* bar = new StudioStatusBar(
        client,
        [preview] {
            preview->initGpu();
            return preview->renderer();
        },
        &window);
    window.setStatusBar(bar);
    QSignalSpy polled(bar, &StudioStatusBar::polled);
    window.resize(640, 400);
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_TRUE(polled.count() > 0 || polled.wait(hangLimitMs));
    ASSERT_NE(preview->renderer(), nullptr);
    const int first = polled.count();
    ASSERT_TRUE(polled.wait(hangLimitMs));
    ASSERT_GT(polled.count(), first);
    EXPECT_FALSE(bar->rateLabel()->text().startsWith(QStringLiteral("—")))
        << bar->rateLabel()->text().toStdString();
    EXPECT_GE(bar->meter().rate, 0);
    EXPECT_TRUE(bar->rateLabel()->text().contains(" / 60 fps"));
    window.hide();
    waitForCoreJobs(client.handle());
}

TEST(StudioStatusBar, TheChoiceHidesEveryBarAndIsKept) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    QSettings().remove("window/statusBar");
    EXPECT_TRUE(StudioStatusBar::statusBarShown());
    QMainWindow one;
    QMainWindow two;
    auto* first = new StudioStatusBar(client, {}, &one);
    auto* second = new StudioStatusBar(client, {}, &two);
    one.setStatusBar(first);
    two.setStatusBar(second);
    one.show();
    two.show();
    StudioStatusBar::setStatusBarShown(false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(StudioStatusBar::statusBarShown());
    StudioStatusBar::setStatusBarShown(true);
    EXPECT_TRUE(first->isVisible());
    waitForCoreJobs(client.handle());
}

}  // namespace
}  // namespace tandra
