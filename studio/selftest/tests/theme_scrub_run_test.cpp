// Theme Studio's scrub hook in the real program under an X server the test starts, over the run's
// own themes folder: the Body size field scrubbed through the window system, with and without a
// long rest at the far end.

#include <gtest/gtest.h>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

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
