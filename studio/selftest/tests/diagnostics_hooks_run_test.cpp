// The session log's fresh-log check, the updates card's narrow layouts and the remote-control
// link file in the real program under an X server the test starts; the fresh log's reading and
// the owner-only file on their own.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "selftest/hooks/settings/remote_pair_link_hook.h"
#include "selftest/hooks/shell/fresh_log_check.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// Read and write for the owner (who is this user), nothing for anyone else.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

QString reportOf(const QString& output, const QString& start) {
    for (const QString& line : output.split('\n')) {
        if (const qsizetype at = line.indexOf(start); at >= 0) {
            return line.mid(at);
        }
    }
    return {};
}

TEST(FreshLogCheck, TheNewLogIsReadForItsOpeningSystemAndPerformanceLines) {
    const QString head =
        "2026-01-01T10:00:00.000: Tandra Studio log, started 2026-01-01T10:00:00.000\n"
        "2026-01-01T10:00:00.000: Started fresh mid-session (Help › Start a Fresh Log): Studio has been running for 4 s\n"
        "2026-01-01T10:00:00.000: Previous log (this session's, until now): a.txt\n";
    const QString body = "[info] Tandra Studio 1.0\n[info] OS: Debian\n[info] Graphics: llvmpipe\n"
                         "[info] Collection \"Show\" (x): 1 scene\n[perf] frames 60\n";
    struct Case {
        QString text;
        std::optional<QString> problem;
    };
    const QStringList two = head.split('\n').mid(0, 2);
    for (const Case& c :
         {Case{head + body, std::nullopt},
          Case{two.join('\n'), QString("line 3 of the new log is \"\"")},
          Case{"started\n" + body, QString("line 1 of the new log is \"started\"")},
          Case{head + QString(body).remove("[perf] frames 60\n"), QString("the new log has no \"[perf] \"")},
          Case{head + QString(body).remove("[info] OS: Debian\n").remove("[perf] frames 60\n"),
               QString("the new log has no \"[info] OS: \"")}}) {
        EXPECT_EQ(freshLogProblem(c.text), c.problem) << c.text.toStdString();
    }
    for (const auto& [setting, ms] : {std::pair{QByteArray(), 2500}, std::pair{QByteArray("500"), 2500},
                                      std::pair{QByteArray("1000"), 2500}, std::pair{QByteArray("3000"), 6500},
                                      std::pair{QByteArray("soon"), 2500}}) {
        EXPECT_EQ(freshLogSecondLookMs(setting), ms) << setting.toStdString();
    }
}

TEST(FreshLogCheck, HelpsEntryMovesTheSessionOnToANewFile) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_LOG_PERF_MS", "1000");
    const StudioEnded ended = studio.run({"--fresh-log-check"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(reportOf(ended.output, "fresh-log-check:"), "fresh-log-check: ok") << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0);
}

TEST(UpdatesNarrow, TheUpdateCardHoldsItsWordsAtEveryWidthAndTypeSize) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("narrow");
    const StudioEnded ended = studio.run({"--updates-narrow", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(reportOf(ended.output, "updates-narrow:"), "updates-narrow: ok (50 layouts)")
        << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0);
    EXPECT_EQ(QDir(folder).entryList({"pending-*-640w-3.png"}).size(), 2);
}

TEST(RemotePairLink, TheServicesStateIsWrittenForTheOwnerOnly) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString link = studio.scratch("link.json");
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_TEST_HOOKS", "1");
    const StudioEnded ended = studio.run({"--remote-pair-link", link, "--quit-for-update-after", "4000"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(reportOf(ended.output, "remote-pair-link:"), "remote-pair-link: written") << ended.output.toStdString();
    EXPECT_EQ(QFileInfo(link).permissions(), kOwnerOnly);
    QFile written(link);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QJsonObject state = QJsonDocument::fromJson(written.readAll()).object();
    EXPECT_TRUE(state.contains("running")) << QJsonDocument(state).toJson().toStdString();
}

TEST(RemotePairLink, AFileAlreadyThereIsTheOwnersBeforeItsTextAndAMissingFolderWritesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("link.json");
    QFile open(path);
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.write("an older, longer text");
    open.close();
    ASSERT_TRUE(open.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup));
    ASSERT_TRUE(writeOwnerOnly(path, "{}"));
    EXPECT_EQ(QFileInfo(path).permissions(), kOwnerOnly);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    EXPECT_EQ(open.readAll(), "{}");
    EXPECT_FALSE(writeOwnerOnly(folder.filePath("missing/link.json"), "{}"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("missing")));
}

}  // namespace
}  // namespace tandra::selftest
