// Theme Studio's scrub hook in the real program under an X server the test starts, over the run's
// own themes folder: the Body size field scrubbed through the window system, with and without a
// long rest at the far end.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// The scrub run with `mode`; it must end "ok", its figures showing the field moved up and, on a
// theme with a base, the program and the theme file holding the field's number.
void expectScrubbed(const char* mode) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--theme-studio-scrub", mode});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio-scrub: ok")) << ended.output.toStdString();
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral("theme-studio-scrub: %1 \\| Body size ([0-9.]+) -> ([0-9.]+) \\| field ([0-9.]+) "
                                          "\\| app ([0-9.]+) \\| file ([0-9.]+)\n")
                               .arg(QLatin1String(mode)))
            .match(ended.output);
    ASSERT_TRUE(figures.hasMatch()) << ended.output.toStdString();
    EXPECT_GT(figures.captured(2).toDouble(), figures.captured(1).toDouble());
    EXPECT_EQ(figures.captured(3), figures.captured(2));
    if (QLatin1String(mode) != QLatin1String("unbased")) {
        EXPECT_EQ(figures.captured(4), figures.captured(2));
        EXPECT_EQ(figures.captured(5), figures.captured(2));
    }
}

TEST(ThemeScrubHook, TheBodySizeFieldScrubsAndTheThemeKeepsIt) {
    expectScrubbed("drag");
}

// A long pause at the far end changes nothing of what the field shows.
TEST(ThemeScrubHook, ARestAtTheFarEndKeepsTheValue) {
    expectScrubbed("rest");
}

// Based on nothing, the document's own value is the one the file keeps.
TEST(ThemeScrubHook, AThemeBasedOnNothingScrubsTheSame) {
    expectScrubbed("unbased");
}

}  // namespace
}  // namespace tandra::selftest
