// What the previous session left behind becomes notes for the new log: a crash report is merged
// into its log and removed, a log without its end line is reported as ended by force. Without a
// crash library nothing is armed.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "diagnostics/crash_setup.h"

#include "command_line.h"
#include "testing/qt_eventually.h"

namespace tandra::crash {
namespace {

void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

class PreviousSession : public testing::Test {
  protected:
    QString log() const { return QDir(scratch_.path()).filePath("2025-03-01 20-15-07.txt"); }
    QString report() const { return QDir(scratch_.path()).filePath("2025-03-01 20-15-07.crash"); }
    QTemporaryDir scratch_;
};

TEST_F(PreviousSession, ALogWithItsEndLineOrEmptyGivesNoNote) {
    EXPECT_TRUE(notePreviousSession({}).isEmpty());
    EXPECT_TRUE(notePreviousSession(log()).isEmpty()) << "no file there";
    write(log(),
          "20:15:07.000: Tandra Studio log, started\n20:16:00.000: Tandra Studio log, "
          "ended 2025-03-01T20:16:00.000\n");
    EXPECT_TRUE(notePreviousSession(log()).isEmpty());
    write(log(), "");
    EXPECT_TRUE(notePreviousSession(log()).isEmpty());
    EXPECT_EQ(previousCrashTime(), 0);
    EXPECT_FALSE(previousLogUnended());
    EXPECT_EQ(previousLogStopTime(), 0);
}

TEST_F(PreviousSession, ALogWithoutItsEndLineWasEndedByForce) {
    write(log(), "20:15:07.000: Tandra Studio log, started\n20:15:08.000: [info] going\n");
    EXPECT_EQ(notePreviousSession(log()),
              QStringList({"Previous session's log stops without its end line: Studio was ended "
                           "by force, the computer stopped, or it crashed before it could say "
                           "why"}));
    EXPECT_TRUE(previousLogUnended());
    EXPECT_EQ(previousLogStopTime(), QFileInfo(log()).lastModified().toMSecsSinceEpoch());
}

TEST_F(PreviousSession, AReportIsMergedIntoItsLogOnceAndRemoved) {
    write(log(),
          "20:15:07.000: Tandra Studio log, started\n20:15:09.000: crashed: segfault in "
          "x on thread 7");  // no final line feed; the first report line is there already
    const qint64 at = QDateTime(QDate(2025, 3, 1), QTime(20, 15, 9, 250)).toMSecsSinceEpoch();
    write(report(), "at " + QByteArray::number(at) +
                        "\ncrashed: segfault in x on thread 7\n  #0 studio+0x10\n\ncrash dump: "
                        "2025-03-01 20-15-07.dmp (512 KB)\nrestarted: pid 9\n");
    const QStringList notes = notePreviousSession(log());
    EXPECT_EQ(notes, QStringList({"Previous session crashed: segfault in x on thread 7",
                                  "Previous session's crash dump: 2025-03-01 20-15-07.dmp (512 "
                                  "KB), in the logs folder"}));
    EXPECT_EQ(previousCrashTime(), at);
    EXPECT_FALSE(previousLogUnended()) << "a crash report says more than the missing end line";
    EXPECT_FALSE(QFileInfo::exists(report()));
    EXPECT_EQ(read(log()),
              "20:15:07.000: Tandra Studio log, started\n20:15:09.000: crashed: segfault in x on "
              "thread 7\n20:15:09.250:   #0 studio+0x10\n20:15:09.250: crash dump: 2025-03-01 "
              "20-15-07.dmp (512 KB)\n20:15:09.250: restarted: pid 9\n");
}

// What the crash library and its helper really write for a crash becomes the notes: the crash
// line, the dump's line, and the whole report in the log.
TEST_F(PreviousSession, ARealCrashsReportBecomesItsNotes) {
    write(log(), "20:15:07.000: Tandra Studio log, started\n");
    QProcess crashing;
    crashing.start(TANDRA_CRASH_CHILD, {TANDRA_CRASH_LIBRARY, "null-read-thread", report(),
                                        dumpPathFor(log())});
    ASSERT_TRUE(crashing.waitForFinished(testing_support::hangLimitMs));
    EXPECT_EQ(crashing.exitStatus(), QProcess::CrashExit);
    const QByteArray written = read(report());
    const QRegularExpression at(R"(^at (\d{13})\n)");
    const QRegularExpressionMatch time = at.match(QString::fromUtf8(written));
    ASSERT_TRUE(time.hasMatch()) << written.toStdString();
    const QStringList notes = notePreviousSession(log());
    ASSERT_EQ(notes.size(), 2) << notes.join('\n').toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^Previous session crashed: signal 11 \(SIGSEGV reading 0x0\) )"
                                   R"(at tandra_crash_child\+0x[0-9a-f]+ on thread \d+$)")
                    .match(notes[0])
                    .hasMatch())
        << notes[0].toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^Previous session's crash dump: 2025-03-01 20-15-07\.dmp )"
                                   R"(\(\d+ KB\), in the logs folder$)")
                    .match(notes[1])
                    .hasMatch())
        << notes[1].toStdString();
    EXPECT_EQ(previousCrashTime(), time.captured(1).toLongLong());
    EXPECT_FALSE(QFileInfo::exists(report()));
    const QByteArray merged = read(log());
    EXPECT_TRUE(merged.contains(": modules mapped now (base, size, file; from the memory map):\n"));
    EXPECT_TRUE(merged.contains(": stack of the crashing thread (innermost first):\n"));
    EXPECT_TRUE(QFileInfo(dumpPathFor(log())).size() > 0) << "every thread's stack beside the log";
}

// A report the crash library wrote is merged with its secrets taken out, as the log's own lines
// are: the log may be uploaded and shared, the report's reason may quote what failed.
TEST_F(PreviousSession, AMergedReportKeepsNoSecret) {
    write(log(), "20:15:07.000: Tandra Studio log, started\n");
    const QString token(64, QLatin1Char('7'));
    QProcess crashing;
    crashing.start(TANDRA_CRASH_CHILD,
                   {TANDRA_CRASH_LIBRARY, "report-reason", report(), dumpPathFor(log()),
                    "publish to rtmp://live.example.com/app/abcdef12 failed; remote token " +
                        token + " refused"});
    ASSERT_TRUE(crashing.waitForFinished(testing_support::hangLimitMs));
    ASSERT_TRUE(read(report()).contains("abcdef12")) << read(report()).toStdString();
    const QStringList notes = notePreviousSession(log());
    ASSERT_FALSE(notes.isEmpty());
    const QByteArray merged = read(log());
    EXPECT_TRUE(merged.contains("rtmp://live.example.com/app/[redacted] failed; remote token "
                                "[redacted] refused"))
        << merged.toStdString();
    EXPECT_FALSE(merged.contains("abcdef12")) << merged.toStdString();
    EXPECT_FALSE(merged.contains(token.toUtf8())) << merged.toStdString();
    EXPECT_FALSE(notes.join('\n').contains(token)) << notes.join('\n').toStdString();
}

TEST_F(PreviousSession, AReportWithoutLinesLeavesItToTheEndLine) {
    write(log(), "20:15:07.000: Tandra Studio log, started\n");
    write(report(), "at 1740856507000\n\n  \n");
    EXPECT_EQ(notePreviousSession(log()).size(), 1);
    EXPECT_TRUE(previousLogUnended());
    EXPECT_EQ(previousCrashTime(), 0);
    EXPECT_FALSE(QFileInfo::exists(report()));

    write(report(), "at soon\ncrashed: abort() called\n");
    const QStringList notes = notePreviousSession(log());
    EXPECT_EQ(notes, QStringList({"Previous session crashed: abort() called"}));
    EXPECT_EQ(previousCrashTime() / 1000,
              QFileInfo(log()).lastModified().toMSecsSinceEpoch() / 1000)
        << "an unreadable time comes from the report file";
}

TEST(CrashSetup, FilesBesideTheLogAndNoRestartWithoutTheLibrary) {
    EXPECT_EQ(reportPathFor("/logs/a.b.txt"), "/logs/a.b.crash");
    EXPECT_EQ(dumpPathFor("/logs/a.b.txt"), "/logs/a.b.dmp");
    EXPECT_FALSE(armRestart(true, {"--recovered-from-crash"})) << "never installed";
    QTemporaryDir scratch;
    const QString log = QDir(scratch.path()).filePath("x.txt");
    write(reportPathFor(log), "crashed: stale\n");
    installForLog(log);
    EXPECT_FALSE(QFileInfo::exists(reportPathFor(log))) << "a stale report of that name goes";
    EXPECT_FALSE(armRestart(true, {"--recovered-from-crash"}));
    EXPECT_FALSE(armRestart(false, {}));
}

TEST(CrashSetup, ArgumentsAreQuotedByTheWindowsRules) {
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},
        {"two words", "\"two words\""},
        {R"(C:\My Files\x\)", R"("C:\My Files\x\\")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoteArgument(QString::fromUtf8(c.argument)).toStdString(), c.quoted)
            << c.argument;
    }
}

// The crash helper splits the restart command line back into the very arguments quoted here.
TEST(CrashSetup, TheHelperSplitsTheQuotedCommandLineIntoItsArguments) {
    const QStringList arguments = {"/home/me/Tandra Studio.AppImage", "--recovered-from-crash",
                                   R"(say "hi")", R"(trailing\)", R"(a\"b)", "", "tab\there",
                                   "x\\y", "päth"};
    QString line;
    for (const QString& argument : arguments) {
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + quoteArgument(argument);
    }
    std::vector<std::string> expected;
    for (const QString& argument : arguments) {
        expected.push_back(argument.toStdString());
    }
    EXPECT_EQ(crashline::split(line.toStdString()), expected) << line.toStdString();
}

TEST(CrashSetup, WaitsForAProcessOnlyWhileItRuns) {
    EXPECT_TRUE(waitForProcessExit(0, 10000));
    QProcess sleeper;
    sleeper.start("sleep", {"600"});
    ASSERT_TRUE(sleeper.waitForStarted(testing_support::hangLimitMs));
    EXPECT_FALSE(waitForProcessExit(sleeper.processId(), 100));
    const qint64 pid = sleeper.processId();
    sleeper.kill();
    ASSERT_TRUE(sleeper.waitForFinished(testing_support::hangLimitMs));
    EXPECT_TRUE(waitForProcessExit(pid, testing_support::hangLimitMs));
}

TEST(CrashSetup, TheStackNamesModulesAndOffsets) {
    const QStringList lines = stackText(0).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    const QRegularExpression frame(R"(^  #\d+ (\S+\+0x[0-9a-f]+|0x[0-9a-f]+)$)");
    for (const QString& line : lines) {
        EXPECT_TRUE(frame.match(line).hasMatch()) << line.toStdString();
    }
    EXPECT_TRUE(lines.first().startsWith("  #0 "));
}

}  // namespace
}  // namespace tandra::crash
