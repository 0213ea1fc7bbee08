// The Go live sheet's check: the key print the hook stores is the one the core compares (its
// "same key as last stream" is read through the sheet in the run), and the hook in the real
// program under an X server holds every check, puts the user's saved platforms back, and is
// refused without the test hooks.

#include <gtest/gtest.h>

#include <QSettings>

#include "selftest/hooks/live/go_live_check_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(StreamKeyPrint, TheIdAndTheTrimmedKeyMakeThePrint) {
    const QString print = streamKeyPrint(QStringLiteral("dest-1"), QStringLiteral("abcd"));
    EXPECT_EQ(print.size(), 64);
    EXPECT_EQ(print, print.toLower());
    EXPECT_EQ(streamKeyPrint(QStringLiteral("dest-1"), QStringLiteral("  abcd\n")), print);
    EXPECT_NE(streamKeyPrint(QStringLiteral("dest-2"), QStringLiteral("abcd")), print);
    EXPECT_NE(streamKeyPrint(QStringLiteral("dest-1"), QStringLiteral("abce")), print);
}

TEST(GoLiveCheckRuns, EveryCheckHoldsAndTheUsersPlatformsComeBack) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded refused = studio.run({"--go-live-check"});
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains(QStringLiteral("go-live-check:"))) << refused.output.toStdString();

    const QString usersOwn = QStringLiteral(R"([{"canvas":"main","id":"mine","name":"My RTMP","platform":"custom","server":"rtmp://127.0.0.1:9/mine"}])");
    {
        QSettings settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
        settings.setValue("destinations/platforms", usersOwn);
    }
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_TEST_HOOKS", "1");
    env.insert("TANDRA_ACCOUNT_STORE", "memory");
    // Going live draws with the GPU preview's renderer (llvmpipe here).
    env.remove("TANDRA_PREVIEW");
    const StudioEnded ended = studio.run({"--go-live-check"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(QStringLiteral("go-live-check: ok"))) << ended.output.toStdString();
    for (const char* line : {"go-live-check: window", "go-live-check: Enter in the tag field: window open not accepted",
                             "go-live-check: warning window:", "go-live-check: key check:"}) {
        EXPECT_TRUE(ended.output.contains(QLatin1String(line))) << line << "\n" << ended.output.toStdString();
    }
    QSettings settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings.value("destinations/platforms").toString(), usersOwn);
}

}  // namespace
}  // namespace tandra::selftest
