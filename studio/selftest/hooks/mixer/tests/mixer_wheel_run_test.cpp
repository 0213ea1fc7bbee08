// The wheel over the mixer and over What viewers can mix in the real program under an X
// server: over a dropdown without the focus it scrolls the list and changes nothing, over a
// fader it moves it, and a focused dropdown takes it; pictures of both.

#include <gtest/gtest.h>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(MixerWheelRuns, TheWheelScrollsPastDropdownsAndMovesFaders) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("wheel/pictures");
    const StudioEnded ended = studio.run({"--mixer-wheel", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("mixer-wheel: ok\n")) << ended.output.toStdString();
    testing::expectPictures(folder, {"mixer.png", "viewer-mix.png"});
}

}  // namespace
}  // namespace tandra::selftest
