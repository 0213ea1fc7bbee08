// The notices after a crash while live, as a table: going live again (with the service carrying
// on or not, and the restarts counted), and the three ways it didn't.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include "window/live/live_recovery.h"

namespace tandra {
namespace {

using liverecovery::Outcome;

const QString kReport = QStringLiteral("\n\nThe crash report is in Help › Show Log Files.");

TEST(RecoveryNotice, TitlesAndTexts) {
    EXPECT_EQ(liverecovery::noticeTitle(Outcome::nothing), "");
    EXPECT_EQ(liverecovery::noticeText(Outcome::nothing, "10:20", 0, false, false), "");
    EXPECT_EQ(liverecovery::noticeTitle(Outcome::liveAgain), "Studio restarted after a crash");
    for (Outcome other : {Outcome::restartOff, Outcome::tooManyRestarts, Outcome::couldNotRestart}) {
        EXPECT_EQ(liverecovery::noticeTitle(other), "Studio crashed while you were live");
    }
    EXPECT_EQ(liverecovery::noticeText(Outcome::liveAgain, "10:20", 1, false, false),
              "Studio crashed at 10:20 and restarted; you're live again." + kReport);
    EXPECT_EQ(liverecovery::noticeText(Outcome::liveAgain, "10:20", 2, false, true),
              "Studio crashed at 10:20 and restarted; you're live again. Orbisk carries on with the "
              "same stream. (2 automatic restarts in the last 10 minutes; Studio stops restarting "
              "itself after 3.)" + kReport);
    EXPECT_EQ(liverecovery::noticeText(Outcome::liveAgain, "10:20", 1, true, true),
              "Studio crashed at 10:20 and restarted; you're live again. It took longer to come back "
              "than Orbisk keeps a stream open, so Orbisk may show this as a new stream." + kReport);
    EXPECT_EQ(liverecovery::noticeText(Outcome::restartOff, "(unknown time)", 0, false, false),
              "Studio crashed at (unknown time) while you were live, and didn't restart itself: "
              "Settings › After a crash while live, restart and go live again is off. You're not "
              "live now." + kReport);
    EXPECT_EQ(liverecovery::noticeText(Outcome::tooManyRestarts, "10:20", 3, false, false),
              "Studio crashed at 10:20 while you were live. It had already restarted itself 3 times "
              "in 10 minutes, so it didn't this time, to keep from crashing over and over. You're not "
              "live now: press Go live when you're ready." + kReport);
    EXPECT_EQ(liverecovery::noticeText(Outcome::couldNotRestart, "10:20", 0, false, false),
              "Studio crashed at 10:20 while you were live and couldn't restart itself. You're not "
              "live now: press Go live when you're ready." + kReport);
}

}  // namespace
}  // namespace tandra
