// The update hooks in the real program under an X server the test starts: the quit for an update
// after a delay (only with test hooks), and the Flatpak update run on a message bus the test
// starts, where no Flatpak portal answers.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include "selftest/hooks/shell/update_hooks.h"
#include "selftest/tests/studio_run.h"
#include "shell/tests/quit_log_end.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;
using testing_support::hangLimitMs;

TEST(UpdateHooks, AProgressLineShowsItsShareInTens) {
    struct Case {
        int progress;
        QString line;
    };
    for (const Case& c : {Case{-1, "Installing"}, Case{0, "Installing 0%"}, Case{9, "Installing 0%"},
                          Case{57, "Installing 50%"}, Case{100, "Installing 100%"}}) {
        EXPECT_EQ(flatpakProgressLine("Installing", c.progress), c.line) << c.progress;
    }
}

TEST(UpdateHooks, TheQuitForAnUpdateComesAfterItsDelayOnlyWithTestHooks) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        SCOPED_TRACE("without test hooks: at once");
        const StudioEnded ended = studio.run({"--quit-for-update-after", "200"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 2);
        EXPECT_FALSE(ended.log.contains("quitting for the update")) << ended.log.toStdString();
    }
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_TEST_HOOKS", "1");
    const StudioEnded ended = studio.run({"--quit-for-update-after", "300"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE((ended.log + ended.output).contains("update: quitting for the update"))
        << ended.log.toStdString() << ended.output.toStdString();
    testing_support::expectLogEndsAfterTheQuit(ended.log);
    // The window was never closed: after the event loop the collection is saved again and the
    // last quit step told, in that order, before the window and the core go.
    const qsizetype loopEnd = ended.log.indexOf("shutdown: finishing the event loop…");
    const qsizetype saved = ended.log.indexOf("shutdown: saving the collection…", loopEnd);
    const qsizetype closing = ended.log.indexOf("shutdown: closing the window, its sources and the renderer…");
    EXPECT_GE(loopEnd, 0) << ended.log.toStdString();
    EXPECT_GT(saved, loopEnd) << ended.log.toStdString();
    EXPECT_GT(closing, saved) << ended.log.toStdString();
    // Nothing was on air: the tail stops no output (the window's close did what there was).
    EXPECT_FALSE(ended.log.contains("ending the stream")) << ended.log.toStdString();
    EXPECT_FALSE(ended.log.indexOf("shutdown: quitting (the restart after a crash is off)…", loopEnd) >= 0)
        << ended.log.toStdString();
}

TEST(UpdateHooks, TheUpdatesSettingsArePicturedOnceNoCheckRuns) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("updates.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--updates-settings", "--no-update-check"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
}

// What an update that Flatpak never took prints: the facts, the check, then why, ended with 1.
void expectFailedUpdate(const StudioEnded& ended, const StudioRun& studio) {
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 1) << ended.output.toStdString();
    const QStringList lines = ended.output.split('\n').filter("flatpak-update: ");
    ASSERT_GE(lines.size(), 3) << ended.output.toStdString();
    EXPECT_EQ(lines.at(0), "flatpak-update: inside=0 branch=stable installation=");
    EXPECT_EQ(lines.at(1), "flatpak-update: Checking for the update…");
    EXPECT_TRUE(lines.at(2).startsWith("flatpak-update: Studio couldn't ask Flatpak for the update"))
        << lines.at(2).toStdString();
    EXPECT_FALSE(QFileInfo::exists(studio.scratch("data/Dunmere/Tandra Studio/collections/Default")))
        << "it runs before any collection opens";
}

// No session bus at all (no address, and none to start): it ends at once all the same.
TEST(UpdateHooks, AFlatpakUpdateWithoutAMessageBusEndsWithOne) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    expectFailedUpdate(studio.run({"--flatpak-update-selftest", "stable"}, env, false), studio);
}

TEST(UpdateHooks, AFlatpakUpdateNoPortalAnswersPrintsWhyAndEndsWithOne) {
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon.waitForStarted(hangLimitMs)) << "dbus-daemon is needed";
    QByteArray address;
    while (!address.contains('\n') && daemon.waitForReadyRead(hangLimitMs)) {
        address += daemon.readAllStandardOutput();
    }
    ASSERT_TRUE(address.contains('\n')) << "the bus gave no address";

    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address.trimmed()));
    const StudioEnded ended = studio.run({"--flatpak-update-selftest", "stable"}, env, false);
    daemon.kill();
    daemon.waitForFinished(hangLimitMs);
    expectFailedUpdate(ended, studio);
}

}  // namespace
}  // namespace tandra::selftest
