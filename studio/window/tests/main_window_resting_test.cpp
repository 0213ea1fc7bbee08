// The panels' refresh timers in the main window: while the window is minimized and no output
// runs, the program monitor, the transition thumbnails and the chat look once a second, and at
// their own rate again once the window is shown; a program monitor kept hidden rests too.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "chat/chat_dock.h"
#include "core/core_client.h"
#include "preview/canvases/canvas_area.h"
#include "preview/canvases/program_monitor.h"
#include "preview/transitions/transition_bar.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "window/chrome/resting_timers.h"
#include "window/main_window.h"

namespace tandra {
namespace {

struct RestingPanel {
    const char* name;
    std::function<QTimer*(MainWindow&)> timer;
    int shownMs;
};

const RestingPanel kRestingPanels[] = {
    {"program monitor",
     [](MainWindow& window) {
         auto* area = window.findChild<CanvasArea*>();
         return area ? area->programMonitor()->pollTimer() : nullptr;
     },
     33},
    {"transition bar",
     [](MainWindow& window) {
         auto* area = window.findChild<CanvasArea*>();
         return area ? area->transitionBar()->animationTimer() : nullptr;
     },
     90},
    {"chat dock",
     [](MainWindow& window) {
         auto* dock = window.findChild<chat::ChatDock*>();
         return dock ? dock->pollTimer() : nullptr;
     },
     60},
};

class MainWindowResting : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        testing_support::keepSettingsIn(folder_.path());
        QSettings().clear();
        resting::setOutputsQuestion([] { return false; });
        QString error;
        ASSERT_TRUE(client_.open(QString(), &error)) << error.toStdString();
    }
    void TearDown() override { resting::setOutputsQuestion({}); }

    QTemporaryDir folder_;
    CoreClient client_;
};

TEST_F(MainWindowResting, ThePanelsLookOnceASecondWhileTheWindowIsMinimized) {
    // In studio mode the program monitor is on the screen beside the edited preview.
    ASSERT_TRUE(client_.setStudioMode(true));
    MainWindow window(client_, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    for (const RestingPanel& panel : kRestingPanels) {
        QTimer* timer = panel.timer(window);
        ASSERT_NE(timer, nullptr) << panel.name;
        EXPECT_TRUE(timer->isActive()) << panel.name;
        EXPECT_TRUE(testing_support::eventually([&] { return timer->interval() == panel.shownMs; })) << panel.name;
    }
    window.setWindowState(Qt::WindowMinimized);
    for (const RestingPanel& panel : kRestingPanels) {
        QTimer* timer = panel.timer(window);
        EXPECT_TRUE(testing_support::eventually([&] { return timer->interval() == 1000; }))
            << panel.name << " ticks every " << timer->interval() << " ms";
        EXPECT_TRUE(timer->isActive()) << panel.name;
    }
    window.setWindowState(Qt::WindowNoState);
    window.show();
    for (const RestingPanel& panel : kRestingPanels) {
        QTimer* timer = panel.timer(window);
        EXPECT_TRUE(testing_support::eventually([&] { return timer->interval() == panel.shownMs; }))
            << panel.name << " ticks every " << timer->interval() << " ms";
    }
}

// Out of studio mode the monitor is hidden before it was ever shown, so it never hears of it.
TEST_F(MainWindowResting, AProgramMonitorNeverShownRestsToo) {
    MainWindow window(client_, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    auto* area = window.findChild<CanvasArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->programMonitor()->isVisible());
    QTimer* timer = area->programMonitor()->pollTimer();
    EXPECT_TRUE(testing_support::eventually([&] { return timer->interval() == 1000; }))
        << "ticks every " << timer->interval() << " ms";
}

}  // namespace
}  // namespace tandra
