// Theme Studio's scrub hook's "plain" kind in the real program under an X server the test starts:
// after the first drag a second drag back, a still click and a drag while typing, each through
// the window system.

#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace tandra::selftest
