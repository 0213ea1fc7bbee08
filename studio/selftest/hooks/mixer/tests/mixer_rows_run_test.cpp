// The mixer's row views measured by their layout check in the real program under an X server:
// six rows at four widths pass every rule in the rows and compact views, with one summary line
// per width and pictures of the panel and each row; a view without rows to measure, or no
// folder, ends the run before it starts.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(MixerRowsRuns, SixRowsFitEveryWidthInBothRowViews) {
    for (const char* view : {"rows", "compact"}) {
        SCOPED_TRACE(view);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        const QString folder = studio.scratch("rows/pictures");
        const StudioEnded ended = studio.run({"--mixer-rows-check", view, folder});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("mixer-rows: ok\n")) << ended.output.toStdString();
        const QRegularExpression summary(
            QStringLiteral(R"(mixer-rows: %1 (\d+) px \| view \d+ \| rows \d+ wide, smallest \d+, tallest \d+ \| dB shown (\d) of 6 \| )"
                           R"(notes under the name \d+ \| scrolls across \d+\n)")
                .arg(view));
        QStringList widths;
        QStringList pictures;
        for (auto match = summary.globalMatch(ended.output); match.hasNext();) {
            const QRegularExpressionMatch line = match.next();
            widths << line.captured(1);
            pictures << QStringLiteral("%1-%2.png").arg(view, line.captured(1))
                     << QStringLiteral("%1-%2-row6.png").arg(view, line.captured(1));
            if (line.captured(1) == "760") {
                EXPECT_EQ(line.captured(2), "6") << "every volume in dB at the widest";
            }
        }
        EXPECT_EQ(widths, QStringList({"760", "520", "350", "260"})) << ended.output.toStdString();
        testing::expectPictures(folder, pictures);
    }
}

TEST(MixerRowsRuns, AViewWithoutRowsOrNoFolderEndsTheRunWithTwo) {
    const struct {
        const char* name;
        QStringList arguments;
    } cases[] = {
        {"the vertical view", {"--mixer-rows-check", "vertical", "pictures"}},
        {"no folder", {"--mixer-rows-check", "rows"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        const StudioEnded ended = studio.run(c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("mixer-rows:")) << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
