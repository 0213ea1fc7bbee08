// Theme Studio's scrub hook: the value a scrub must show, and in the real program under an X server
// the test starts, over the run's own themes folder, the Body size field scrubbed through the
// window system, with and without a long rest at the far end.

#include <gtest/gtest.h>

#include "selftest/hooks/theme/theme_scrub_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ThemeScrubHook, OneStepForEveryWhole3PixelsWithinTheRange) {
    const struct {
        double before;
        int offset;
        double shown;
    } cases[] = {{13, 2, 13}, {13, 3, 14}, {13, 5, 14}, {13, 36, 24}, {22, 12, 24}, {9, 0, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(scrubbedValue(c.before, 1, c.offset, 9, 24), c.shown) << c.before << " +" << c.offset;
    }
    EXPECT_EQ(scrubbedValue(1.5, 0.5, 9, 0, 10), 3.0);
}

TEST(ThemeScrubHook, TheBodySizeFieldScrubsAndTheThemeKeepsIt) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    for (const char* mode : {"drag", "rest"}) {
        SCOPED_TRACE(mode);
        const StudioEnded ended = studio.run({"--theme-studio-scrub", mode});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("theme-studio-scrub: ok")) << ended.output.toStdString();
    }
}

// Based on nothing, the document's own value is the one the file keeps.
TEST(ThemeScrubHook, AThemeBasedOnNothingScrubsTheSame) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--theme-studio-scrub", "unbased"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio-scrub: ok")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
