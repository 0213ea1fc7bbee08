// What viewers can mix in the real program under an X server: with a list of a dozen songs (a
// smaller number asked still makes twelve) scrolled half way, ticking a row's box leaves the
// list where it was.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ViewerMixScrollRuns, TickingARowLeavesTheLongListWhereItWas) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--viewer-mix-scroll-check", "5"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    static const QRegularExpression verdict(QStringLiteral(R"(viewer-mix-scroll: ok \(before (\d+), after (\d+), max (\d+)\)\n)"));
    const QRegularExpressionMatch line = verdict.match(ended.output);
    ASSERT_TRUE(line.hasMatch()) << ended.output.toStdString();
    // Half of a range of 200 or more: the twelve songs make the list scroll.
    EXPECT_GE(line.captured(3).toInt(), 200) << ended.output.toStdString();
    EXPECT_EQ(line.captured(1).toInt(), line.captured(3).toInt() / 2) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
