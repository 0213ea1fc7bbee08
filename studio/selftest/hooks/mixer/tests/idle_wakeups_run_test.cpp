// The idle wake-up count in the real program under an X server runs to its end: a line for the
// window shown, minimized and shown again, one line per check, and a verdict its exit code
// follows.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(IdleWakeupsRuns, EachStateAndCheckIsToldAndTheVerdictIsTheExitCode) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // Zero reads as the shortest measurement, one second.
    const StudioEnded ended = studio.run({"--idle-wakeups", "--idle-wakeups-seconds", "0"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    QStringList states;
    static const QRegularExpression state(
        QStringLiteral(R"(idle-wakeups: ([a-z ]+): \d+\.\d wakeups/s, UI thread -1\.0% of a core \| [^\n]*\n)"));
    for (auto match = state.globalMatch(ended.output); match.hasNext();) {
        states << match.next().captured(1);
    }
    EXPECT_EQ(states, QStringList({"shown", "minimized", "shown again"})) << ended.output.toStdString();
    static const QRegularExpression check(QStringLiteral(R"(idle-wakeups: (ok  |FAIL) ([^\n]+)\n)"));
    QStringList checks;
    for (auto match = check.globalMatch(ended.output); match.hasNext();) {
        checks << match.next().captured(2).section(QLatin1Char('('), 0, 0).trimmed();
    }
    EXPECT_EQ(checks, QStringList({"shown, the meters poll at 30/s", "minimized, the meters only look once a second",
                                   "minimized, chat is read once a second", "minimized, a third of the wakeups or fewer",
                                   "shown again, the meters poll at once", "shown again, the meters poll at 30/s"}))
        << ended.output.toStdString();
    // The chat check reads the chat dock's own timers: its figure is the one the minimized line
    // lists for the dock (near it: the line divides by the measured time, the check by the asked),
    // or, when the dock is not among the ten listed, no more than the last of them.
    static const QRegularExpression minimizedLine(QStringLiteral(R"(idle-wakeups: minimized: [^|\n]*\| ([^\n]*)\n)"));
    static const QRegularExpression listedRate(QStringLiteral(R"((\S+)(?: \d+ms)? (\d+\.\d)/s)"));
    static const QRegularExpression chatChecked(QStringLiteral(R"(minimized, chat is read once a second \((\d+\.\d)/s\))"));
    const QRegularExpressionMatch minimized = minimizedLine.match(ended.output);
    const QRegularExpressionMatch checked = chatChecked.match(ended.output);
    ASSERT_TRUE(minimized.hasMatch()) << ended.output.toStdString();
    ASSERT_TRUE(checked.hasMatch()) << ended.output.toStdString();
    double chatRate = -1;
    double lastRate = 0;
    for (auto match = listedRate.globalMatch(minimized.captured(1)); match.hasNext();) {
        const QRegularExpressionMatch entry = match.next();
        lastRate = entry.captured(2).toDouble();
        chatRate = entry.captured(1) == "tandra::chat::ChatDock" ? lastRate : chatRate;
    }
    const double chat = checked.captured(1).toDouble();
    if (chatRate >= 0) {
        EXPECT_NEAR(chat, chatRate, 0.25 * chatRate + 0.5) << ended.output.toStdString();
    } else {
        EXPECT_LE(chat, 1.25 * lastRate + 0.5) << ended.output.toStdString();
    }
    // The figures are rates of a loaded machine's timers: the verdict and the exit code agree here,
    // and bench/idle_wakeups_bench shows the rates against their budgets.
    const bool passed = ended.output.contains("\nidle-wakeups: ok\n");
    EXPECT_TRUE(passed || ended.output.contains("\nidle-wakeups: FAILED\n")) << ended.output.toStdString();
    EXPECT_EQ(ended.code, passed ? 0 : 4) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
