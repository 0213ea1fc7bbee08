// The mixer's vertical view measured by its layout check in the real program under an X server:
// six strips at eight panel sizes pass every rule, with one summary line and one picture per
// size and the missing device's note shown; without a folder the run ends before it starts.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(MixerStripsRuns, SixStripsFitEverySizeAndShowTheMissingDevicesNote) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("strips/pictures");
    const StudioEnded ended = studio.run({"--mixer-strips-check", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("mixer-strips: ok\n")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("mixer-strips: FAIL")) << ended.output.toStdString();
    static const QRegularExpression summary(QStringLiteral(
        R"(mixer-strips: (\d+x\d+) \| view \d+x\d+ \| strips (\d+)x\d+, smallest \d+ \| meter (-?\d+) \(smallest -?\d+\) \| )"
        R"(scrolls down \d+, across (\d+) \| notes (\d+)\n)"));
    QStringList sizes;
    QStringList pictures;
    for (auto match = summary.globalMatch(ended.output); match.hasNext();) {
        const QRegularExpressionMatch line = match.next();
        sizes << line.captured(1);
        pictures << QStringLiteral("strips-%1.png").arg(line.captured(1));
        EXPECT_GT(line.captured(2).toInt(), 0) << line.captured(0).toStdString();
        EXPECT_GE(line.captured(3).toInt(), 0) << "every size has a meter: " << line.captured(0).toStdString();
        if (line.captured(1).startsWith("360x")) {
            EXPECT_GT(line.captured(4).toInt(), 0) << "six strips scroll sideways in 360 px";
        }
    }
    EXPECT_EQ(sizes, QStringList({"760x720", "760x560", "760x440", "760x360", "760x280", "760x200", "360x440", "360x200"}))
        << ended.output.toStdString();
    testing::expectPictures(folder, pictures);
}

TEST(MixerStripsRuns, WithoutAFolderTheRunEndsWithTwo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--mixer-strips-check"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("mixer-strips:")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
