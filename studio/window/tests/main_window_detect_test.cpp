// The detectors dock in the main window: its live scores are polled five times a second while
// it can be seen or an output runs, and once a second while it rests.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "automation/detect/detect_panel.h"
#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "window/chrome/resting_timers.h"
#include "window/main_window.h"

namespace tandra {
namespace {

TEST(MainWindowDetect, TheScoresRestWhileTheWindowIsMinimizedAndNoOutputRuns) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    bool outputs = false;
    resting::setOutputsQuestion([&outputs] { return outputs; });
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    {
        MainWindow window(client, "Test", QString());
        window.show();
        auto* panel = window.findChild<DetectPanel*>();
        ASSERT_NE(panel, nullptr);
        auto* dock = qobject_cast<QDockWidget*>(panel->parentWidget());
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(dock->objectName(), "tandra.detect");
        EXPECT_EQ(dock->windowTitle(), "Duvuva Zizovu");
        QTimer* timer = panel->pollTimer();
        ASSERT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 200);
        window.setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(testing_support::eventually([&] { return timer->interval() == 1000; }));
        window.setWindowState(Qt::WindowNoState);
        window.show();
        EXPECT_TRUE(testing_support::eventually([&] { return timer->interval() == 200; }));

        // While an output runs the pace stays, hidden or not: a few polls later it still holds.
        outputs = true;
        resting::setOutputsQuestion([&outputs] { return outputs; });
        window.setWindowState(Qt::WindowMinimized);
        QSignalSpy polls(timer, &QTimer::timeout);
        while (polls.count() < 3) {
            ASSERT_TRUE(polls.wait(testing_support::hangLimitMs));
        }
        EXPECT_EQ(timer->interval(), 200);
    }
    resting::setOutputsQuestion({});
}

}  // namespace
}  // namespace tandra
