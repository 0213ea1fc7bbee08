// A crash may bring back only a launch that recorded its start, three times in ten minutes at
// most, and never one that had begun to quit; the user's own launches never use up the restarts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

#include <vector>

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
    struct Launch {
        qint64 minutesBefore;
        bool afterCrash;
    };
    const struct {
        const char* name;
        QString folder;
        QList<Launch> earlier;
        bool afterCrash;  // this launch
        bool armed;
    } cases[] = {
        {"a writable folder", "ok", {}, false, true},
        {"a folder that cannot be made", "a-file/state", {}, false, false},
        {"the user opened it nine times in ten minutes",
         "often",
         {{9, false}, {8, false}, {7, false}, {6, false}, {5, false}, {4, false}, {3, false},
          {2, false}, {1, false}},
         false,
         true},
        {"the second restart after a crash", "second", {{2, false}, {1, true}}, true, true},
        {"the third restart after a crash", "third", {{3, false}, {2, true}, {1, true}}, true, false},
        {"the user's launch after three restarts",
         "after-three",
         {{4, true}, {3, true}, {2, true}},
         false,
         false},
        {"older restarts fall out of the window",
         "old",
         {{20, true}, {15, true}, {11, true}},
         true,
         true},
    };
    const qint64 now = 100 * minute;
    for (const auto& c : cases) {
        const QString folder = QDir(scratch.path()).filePath(c.folder);
        for (const Launch& launch : c.earlier) {
            RestartGuard(folder).recordStart(now - launch.minutesBefore * minute, launch.afterCrash);
        }
        RestartGuard guard(folder);
        EXPECT_EQ(guard.recordStart(now, c.afterCrash), c.armed) << c.name;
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

// A quit that is done still has to end: the process gets so much longer, then the watch ends it
// with the code the quit began with. Without a quit running, finishing starts no watch.
TEST(QuitWatchdog, AFinishedQuitGivesTheProcessItsLastMomentsThenEndsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            shutdown::begin(QStringLiteral("quit"), 600000, 9);
            shutdown::finish(50);
            for (;;) {
                pause();
            }
        },
        testing::ExitedWithCode(9), "shutdown: done in [0-9]+ ms");
    shutdown::finish(50);
    EXPECT_FALSE(shutdown::watching());
}

// An end the system asked for can't be called off: a refusal leaves the quit under its watch,
// also when it joined a quit the user began. Only a quit every caller let be refused is called off.
TEST(QuitWatchdog, AQuitThatMayNotBeRefusedIsNeverCalledOff) {
    const struct {
        const char* what;
        std::vector<bool> begins;
        bool calledOff;
    } cases[] = {
        {"the user's quit", {true}, true},
        {"an end the system asked for", {false}, false},
        {"the system's end joining the user's quit", {true, false}, false},
        {"the user's quit joining the system's end", {false, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(shutdown::refusable()) << "no quit runs";
        for (const bool refusable : c.begins) {
            shutdown::begin(QStringLiteral("quit"), 600000, 0, refusable);
        }
        EXPECT_EQ(shutdown::refusable(), c.calledOff);
        shutdown::cancel();
        EXPECT_EQ(shutdown::watching(), !c.calledOff);
        shutdown::end();
        EXPECT_FALSE(shutdown::watching());
    }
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
