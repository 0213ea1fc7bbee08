// The update checks in the real program under an X server the test starts, over the core's own
// updater: the channel check with the account's answers, and the update sheet's pictures of a
// check that can't reach its downloads. No request leaves this computer: the downloads address
// and the proxies point at a closed port here.

#include <gtest/gtest.h>

#include <QImage>
#include <QSettings>
#include <QTcpServer>

#include "testing/qt_printers.h"

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// A port nothing listens on: taken from the system, then let go.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QProcessEnvironment offline(const StudioRun& studio) {
    QProcessEnvironment env = studio.environment();
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
        env.insert(name, nowhere);
    }
    env.remove("no_proxy");
    env.remove("NO_PROXY");
    env.remove("TANDRA_UPDATE_BASE");
    env.remove("TANDRA_UPDATE_CHANNEL");
    return env;
}

// The lines that carry `start`, from there on (an info line has its level before it).
QStringList linesWith(const QString& output, const QString& start) {
    QStringList found;
    for (const QString& line : output.split('\n')) {
        if (const qsizetype at = line.indexOf(start); at >= 0) {
            found << line.mid(at);
        }
    }
    return found;
}

TEST(UpdateChannelsCheck, TeamAccessComesAndGoesWithTheAccountsAnswers) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        SCOPED_TRACE("without test hooks: at once");
        const StudioEnded ended = studio.run({"--update-channels-check"}, offline(studio));
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 2);
        EXPECT_TRUE(linesWith(ended.output, "update-channels-check:").isEmpty()) << ended.output.toStdString();
    }
    QProcessEnvironment env = offline(studio);
    env.insert("TANDRA_TEST_HOOKS", "1");
    {
        SCOPED_TRACE("the real updater");
        const StudioEnded ended = studio.run({"--update-channels-check"}, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(linesWith(ended.output, "update-channels-check:"), QStringList{"update-channels-check: ok"})
            << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0);
        // The made-up answers leave no team right and no internal channel behind.
        const QSettings kept(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
        EXPECT_EQ(kept.value("updates/channel").toString(), "stable");
        EXPECT_FALSE(kept.value("updates/internal_allowed", false).toBool());
    }
    SCOPED_TRACE("a channel forced from outside");
    env.insert("TANDRA_UPDATE_CHANNEL", "stable");
    const StudioEnded ended = studio.run({"--update-channels-check"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QStringList failures = linesWith(ended.output, "update-channels-check:");
    ASSERT_GE(failures.size(), 2) << ended.output.toStdString();
    EXPECT_EQ(failures.at(0), "update-channels-check: FAIL team isn't following Internal: stable");
    EXPECT_EQ(failures.at(1), "update-channels-check: FAIL Internal isn't asked at Connect: https://downloads.tandra.studio");
    EXPECT_FALSE(failures.contains("update-channels-check: ok"));
    EXPECT_EQ(ended.code, 1);
}

TEST(UpdateSheetRun, ACheckThatCantReachItsDownloadsIsPicturedAsCheckingThenError) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = offline(studio);
    env.insert("TANDRA_UPDATE_BASE", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    const StudioEnded ended = studio.run({"--snapshot", studio.scratch("update.png"), "--update-sheet"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_EQ(linesWith(ended.output, "update-sheet:"),
              (QStringList{"update-sheet: checking saved", "update-sheet: error saved"}))
        << ended.output.toStdString();
    EXPECT_FALSE(QImage(studio.scratch("update-checking.png")).isNull());
    EXPECT_FALSE(QImage(studio.scratch("update-error.png")).isNull());
}

}  // namespace
}  // namespace tandra::selftest
