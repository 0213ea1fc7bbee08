// Theme Studio's scrub hook's "plain" kind in the real program under an X server the test starts:
// after the first drag a second drag back, a still click and a drag while typing, each through
// the window system.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ThemeScrubGestures, AStillClickTypesAndNeitherDragNorTypingLosesTheNumber) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--theme-studio-scrub", "plain"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio-scrub: ok")) << ended.output.toStdString();
    // The figures of the first drag come before the further gestures change the number.
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral("theme-studio-scrub: plain \\| Body size ([0-9.]+) -> ([0-9.]+) \\| field "
                                          "([0-9.]+) \\| app ([0-9.]+) \\| file ([0-9.]+)\n"))
            .match(ended.output);
    ASSERT_TRUE(figures.hasMatch()) << ended.output.toStdString();
    EXPECT_GT(figures.captured(2).toDouble(), figures.captured(1).toDouble());
    for (int shown : {3, 4, 5}) {
        EXPECT_EQ(figures.captured(shown), figures.captured(2)) << shown;
    }
}

}  // namespace
}  // namespace tandra::selftest
