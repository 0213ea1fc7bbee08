// The start-up splash on the offscreen platform.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "shell/startup_splash.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

TEST(StartupSplash, IsNotShownOffscreenOrWhenSwitchedOff) {
    EXPECT_FALSE(splash::allowed(false, true));  // the tests run on the offscreen platform
    EXPECT_FALSE(splash::allowed(true, true));
    EXPECT_FALSE(splash::allowed(false, false));
}

TEST(StartupSplash, RendersAStillPictureAtTwiceTheSize) {
    QCoreApplication::setApplicationVersion("0.1.0");
    const QPixmap picture = splash::renderToPixmap("Loading your scenes…", 2);
    EXPECT_EQ(picture.size(), QSize(800, 464));
    const QImage image = picture.toImage();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0x12, 0x13, 0x16));
    // The indicator at phase 0.42 sits on the track.
    const double trackWidth = 400 - 112;
    const double indicator = 0.3 * trackWidth;
    const double left = 56 + (0.5 - 0.5 * std::cos(2 * M_PI * 0.42)) * (trackWidth - indicator);
    EXPECT_EQ(image.pixelColor(static_cast<int>((left + indicator / 2) * 2), 183 * 2),
              QColor(0xE9, 0xC5, 0x8B));
}

TEST(StartupSplash, FinishesOnce) {
    // A finished splash deletes itself when control returns to the event loop.
    QPointer<StartupSplash> splash = new StartupSplash(true);
    EXPECT_TRUE(splash->finish());
    EXPECT_FALSE(splash->finish());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(StartupSplash, ClosesAtOnceForADialogButNotForAToolTip) {
    QPointer<StartupSplash> splash = new StartupSplash(false);
    splash->show();
    QWidget tip(nullptr, Qt::ToolTip);
    tip.show();
    EXPECT_FALSE(splash->isFinished());
    QDialog dialog;
    dialog.show();
    EXPECT_TRUE(splash->isFinished());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(StartupSplash, ClosesSoonAfterTheMainWindowPaints) {
    QPointer<StartupSplash> splash = new StartupSplash(false);
    splash->show();
    QMainWindow window;
    window.show();
    splash->watch(&window);
    EXPECT_TRUE(
        testing_support::eventually([&] { return splash.isNull() || splash->isFinished(); }));
}

// While a relaunched studio waits for the one it replaces, the splash says why nothing opens yet;
// one already showing keeps its text, and the wait goes on in an event loop so it keeps painting.
TEST(StartupSplash, TheWaitForTheEarlierStudioSaysSoUnlessASplashShows) {
    ASSERT_FALSE(splash::isShowing());
    splash::waitShowingSplash(0);
    EXPECT_TRUE(splash::isShowing());
    EXPECT_EQ(splash::shownStatus(), "Waiting for the previous Tandra Studio to close…");
    splash::showStatus("Starting Tandra Studio…");
    bool looped = false;
    QTimer::singleShot(0, [&looped] { looped = true; });
    splash::waitShowingSplash(30);
    EXPECT_EQ(splash::shownStatus(), "Starting Tandra Studio…");
    EXPECT_TRUE(looped) << "the wait ran no event loop";
    // Any other window ends the splash.
    QDialog dialog;
    dialog.show();
    EXPECT_FALSE(splash::isShowing());
    EXPECT_TRUE(splash::shownStatus().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tandra
