// Timers that rest while their widget is out of sight, on the offscreen platform.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "testing/qt_eventually.h"
#include "window/chrome/resting_timers.h"

namespace tandra {
namespace {

using testing_support::hangLimitMs;

struct Outputs {
    Outputs() {
        resting::setOutputsQuestion([this] { return running; });
    }
    ~Outputs() { resting::setOutputsQuestion({}); }
    bool running = false;
};

// Waits for the next timeout of the timer.
bool nextTimeout(QTimer& timer) {
    QSignalSpy spy(&timer, &QTimer::timeout);
    return spy.wait(hangLimitMs);
}

TEST(RestingTimers, APanelTabbedAwayRestsAndComesBackWhenShown) {
    const Outputs outputs;
    QTabWidget tabs;
    auto* panel = new QWidget;
    tabs.addTab(new QWidget, "Front");
    tabs.addTab(panel, "Behind");
    tabs.show();
    ASSERT_TRUE(testing_support::exposed(&tabs));
    ASSERT_FALSE(panel->isVisible());
    QTimer timer;
    timer.setInterval(5);
    resting::throttleTimer(&timer, panel, 5, 40);
    timer.start();
    ASSERT_TRUE(nextTimeout(timer));
    EXPECT_EQ(timer.interval(), 40);
    // The tab clicked: the Show event brings the shown interval back before the next timeout.
    tabs.setCurrentIndex(1);
    EXPECT_EQ(timer.interval(), 5);
    ASSERT_TRUE(nextTimeout(timer));
    EXPECT_EQ(timer.interval(), 5);
}

TEST(RestingTimers, NothingRestsWhileAnOutputRuns) {
    Outputs outputs;
    outputs.running = true;
    QWidget hidden;
    EXPECT_TRUE(resting::isOutOfSight(&hidden));
    EXPECT_FALSE(resting::isResting(&hidden));
    QTimer timer;
    timer.setInterval(5);
    resting::throttleTimer(&timer, &hidden, 5, 40);
    timer.start();
    ASSERT_TRUE(nextTimeout(timer));
    EXPECT_EQ(timer.interval(), 5);
}

TEST(RestingTimers, AStoppedTimerIsLeftStoppedAndNullsChangeNothing) {
    const Outputs outputs;
    QWidget widget;
    QTimer timer;
    timer.setInterval(40);
    resting::throttleTimer(&timer, &widget, 5, 40);
    widget.show();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.interval(), 40);
    resting::throttleTimer(nullptr, &widget, 5, 40);
    resting::throttleTimer(&timer, nullptr, 5, 40);
    EXPECT_TRUE(resting::isOutOfSight(nullptr));
}

TEST(RestingTimers, AGoneWidgetLeavesTheShownInterval) {
    const Outputs outputs;
    QTimer timer;
    timer.setInterval(40);
    {
        QWidget widget;
        resting::throttleTimer(&timer, &widget, 5, 40);
    }
    timer.start();
    ASSERT_TRUE(nextTimeout(timer));
    EXPECT_EQ(timer.interval(), 5);
}

TEST(RestingTimers, TheOutputsAnswerIsShared) {
    int asked = 0;
    resting::setOutputsQuestion([&] {
        ++asked;
        return false;
    });
    for (int i = 0; i < 3; ++i) {
        resting::outputsRunning();
    }
    EXPECT_EQ(asked, 1);
    resting::setOutputsQuestion({});
}

}  // namespace
}  // namespace tandra
