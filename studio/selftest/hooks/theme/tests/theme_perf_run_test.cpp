// Theme Studio's timing check in the real program under an X server the test starts, on the run's
// own collection: it fills the collection, measures the edits and judges them. How fast this
// computer is decides only between ok, SKIP and a budget's FAIL; that the preview followed the
// edits and that the collection grew holds on any computer.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ThemePerfHook, TheEditsAreMeasuredAndTheStudioFollowsThem) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--theme-studio-perf", "16,400"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QString& output = ended.output;
    EXPECT_TRUE(ended.code == 0 || ended.code == 4) << output.toStdString();
    EXPECT_TRUE(output.contains(QRegularExpression(
        "theme-studio-perf: \\d+ widgets, [1-9]\\d* in the preview; restyling 300 controls took [0-9.e+-]+ ms")))
        << output.toStdString();
    EXPECT_TRUE(output.contains("theme-studio-perf: afterwards restyling 300 controls took")) << output.toStdString();
    const QRegularExpressionMatch summary =
        QRegularExpression("theme-studio-perf: (\\d+) scenes, (\\d+) sources \\| longest turn while editing \\d+ ms "
                           "\\(idle \\d+ ms, a fast drag \\d+ ms, a slow drag \\d+ ms, typing a hex \\d+ ms\\)")
            .match(output);
    ASSERT_TRUE(summary.hasMatch()) << output.toStdString();
    EXPECT_GE(summary.captured(1).toInt(), 9);
    EXPECT_GE(summary.captured(2).toInt(), 20);
    EXPECT_TRUE(output.contains(QRegularExpression("theme-studio-perf: (ok|FAIL |SKIP )"))) << output.toStdString();
    for (const char* problem : {"the preview never followed the edits", "smaller than asked", "no color picker"}) {
        EXPECT_FALSE(output.contains(problem)) << problem << "\n" << output.toStdString();
    }
}

TEST(ThemePerfHook, ArmsOnlyOnACollectionNamedOnTheCommandLine) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--theme-studio-perf", "16,400"}, false);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio-perf: needs a collection named on the command line"))
        << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
