// A crash may bring back only a launch that recorded its start, three times in ten minutes at
// most, and never one that had begun to quit.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

#include "diagnostics/quit_watchdog.h"
#include "diagnostics/restart_guard.h"
#include "testing/scratch_settings.h"

namespace tandra::recovery {
namespace {

bool armedOnDisk(const RestartGuard& guard) {
    QFile file(guard.recordPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return QJsonDocument::fromJson(file.readAll()).object().value("armed").toBool();
}

TEST(RestartGuard, ArmsOnlyWhenTheStartIsRecordedAndWithinTheLimit) {
    QTemporaryDir scratch;
    QFile blocker(QDir(scratch.path()).filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const qint64 minute = 60 * 1000;
    const struct {
        const char* name;
        QString folder;
        QList<qint64> earlierStarts;  // minutes before now
        bool armed;
    } cases[] = {
        {"a writable folder", QDir(scratch.path()).filePath("ok"), {}, true},
        {"a folder that cannot be made", QDir(scratch.path()).filePath("a-file/state"), {}, false},
        {"two restarts in the window", QDir(scratch.path()).filePath("two"), {-2, -1}, true},
        {"three restarts in the window",
         QDir(scratch.path()).filePath("three"),
         {-3, -2, -1},
         false},
        {"older restarts fall out of the window",
         QDir(scratch.path()).filePath("old"),
         {-20, -15, -11},
         true},
    };
    const qint64 now = 100 * minute;
    for (const auto& c : cases) {
        for (qint64 earlier : c.earlierStarts) {
            RestartGuard(c.folder).recordStart(now + earlier * minute);
        }
        RestartGuard guard(c.folder);
        EXPECT_EQ(guard.recordStart(now), c.armed) << c.name;
        EXPECT_EQ(guard.armed(), c.armed) << c.name;
        EXPECT_EQ(armedOnDisk(guard), c.armed) << c.name;
    }
}

TEST(RestartGuard, TheFirstQuitStepDisarmsTheRestart) {
    QTemporaryDir scratch;
    RestartGuard guard(scratch.path());
    ASSERT_TRUE(guard.recordStart(1000));
    setProcessGuard(&guard);
    shutdown::beginQuit();
    setProcessGuard(nullptr);
    EXPECT_FALSE(guard.armed());
    EXPECT_FALSE(armedOnDisk(guard));
}

TEST(QuitWatchdog, ItsExitIsAQuitThatDoesNotComeBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir scratch;
    const QString folder = scratch.path();
    EXPECT_EXIT(
        {
            RestartGuard guard(folder);
            guard.recordStart(1000);
            setProcessGuard(&guard);
            shutdown::QuitWatchdog watchdog;
            watchdog.start(50, 7);
            for (;;) {
                pause();
            }
        },
        testing::ExitedWithCode(7), "");
    RestartGuard after(folder);
    EXPECT_FALSE(armedOnDisk(after));
}

TEST(QuitWatchdog, AFinishedQuitEndsNothing) {
    shutdown::QuitWatchdog watchdog;
    watchdog.start(10000, 7);
    watchdog.finish();
    SUCCEED();
}

// The restart-after-crash choice, on a settings store in a scratch folder: on while nothing is
// stored, and what the menu writes is what start-up reads back, under the key other runs share.
TEST(RestartChoice, IsOnUntilTurnedOffAndReadsBackWhatWasWritten) {
    QTemporaryDir scratch;
    testing_support::keepSettingsIn(scratch.path());
    QSettings().clear();
    EXPECT_TRUE(restartEnabled());

    for (const bool on : {false, true, false}) {
        setRestartEnabled(on);
        EXPECT_EQ(restartEnabled(), on);
        EXPECT_EQ(QSettings().value("live/restartAfterCrash").toBool(), on);
    }
    // A value written by hand into the settings file reads the same way.
    QSettings().setValue("live/restartAfterCrash", QStringLiteral("true"));
    EXPECT_TRUE(restartEnabled());
}

}  // namespace
}  // namespace tandra::recovery
