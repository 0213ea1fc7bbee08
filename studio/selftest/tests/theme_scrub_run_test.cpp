// Theme Studio's scrub hook in the real program under an X server the test starts, over the run's
// own themes folder: the Body size field scrubbed through the window system, with and without a
// long rest at the far end.

#include <gtest/gtest.h>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// The scrub run with `mode`; it must end "ok".
void expectScrubbed(const char* mode) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--theme-studio-scrub", mode});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio-scrub: ok")) << ended.output.toStdString();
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
