// What viewers can mix in the real program under an X server: with a long list of songs scrolled
// half way, ticking a row's box leaves the list where it was.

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
    const StudioEnded ended = studio.run({"--viewer-mix-scroll-check", "40"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    static const QRegularExpression verdict(QStringLiteral(R"(viewer-mix-scroll: ok \(before (\d+), after (\d+), max (\d+)\)\n)"));
    const QRegularExpressionMatch line = verdict.match(ended.output);
    ASSERT_TRUE(line.hasMatch()) << ended.output.toStdString();
    EXPECT_GE(line.captured(3).toInt(), 200) << ended.output.toStdString();
    EXPECT_GT(line.captured(1).toInt(), 0) << "the list was scrolled before the click";
}

// Fewer than twelve asked still makes twelve songs; whether they make the list scroll far enough
// to judge depends on the dialog's row height, and a list that doesn't ends the run with 4.
TEST(ViewerMixScrollRuns, ADozenSongsAtLeastAndAShortListEndsWithFour) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--viewer-mix-scroll-check", "5"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    static const QRegularExpression shortList(QStringLiteral(R"(viewer-mix-scroll: FAIL the list doesn't scroll \(max (\d+)\)\n)"));
    const QRegularExpressionMatch tooShort = shortList.match(ended.output);
    if (tooShort.hasMatch()) {
        EXPECT_EQ(ended.code, 4) << ended.output.toStdString();
        EXPECT_GT(tooShort.captured(1).toInt(), 0) << "twelve songs are more than the dialog shows at once";
    } else {
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(QRegularExpression(QStringLiteral(R"(viewer-mix-scroll: ok \(before \d+)"))))
            << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
