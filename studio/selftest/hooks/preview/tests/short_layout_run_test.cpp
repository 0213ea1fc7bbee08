// The Program panel in a short window, in the real program under an X server: the handle above
// the mixer dragged to the top, then the window made shorter step by step.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QList>
#include <QRegularExpression>

#include "selftest/hooks/preview/short_layout_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ShortLayoutRun, TheHeightsRunFromTheWindowsOwnToItsSmallestEachOnce) {
    EXPECT_EQ(shortLayoutHeights(700, 300), (QList<int>{700, 640, 560, 480, 420, 360, 300}));
    EXPECT_EQ(shortLayoutHeights(900, 360), (QList<int>{900, 800, 720, 640, 560, 480, 420, 360}));
    EXPECT_EQ(shortLayoutHeights(500, 520), (QList<int>{500, 480, 420, 360})) << "none above the window's own";
}

TEST(ShortLayoutRun, TheProgramPanelStaysUsableInAShortWindow) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        SCOPED_TRACE("without its folder");
        const StudioEnded ended = studio.run({"--short-layout-check"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
    }
    const QString folder = studio.scratch("pictures/short");
    const StudioEnded ended = studio.run({"--short-layout-check", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("short-layout: handle dragged to the top | Program ")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("short-layout: window ")) << ended.output.toStdString();
    const QRegularExpression height(QStringLiteral("short-layout: height (\\d+) \\|"));
    int heights = 0;
    for (auto match = height.globalMatch(ended.output); match.hasNext();) {
        const QString picture = QDir(folder).filePath("h" + match.next().captured(1) + ".png");
        EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
        ++heights;
    }
    EXPECT_GE(heights, 2) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("short-layout: ok\n")) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
