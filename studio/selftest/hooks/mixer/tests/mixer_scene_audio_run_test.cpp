// The mixer's choice of what to show in the real program under an X server: only the sound of
// the scene on air, followed without building the channels again when another scene goes on
// air, and every source once it shows all audio; a picture of the window for each scene.

#include <gtest/gtest.h>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(MixerSceneAudioRuns, TheMixerShowsTheSoundOfTheSceneOnAir) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("scenes/pictures");
    const StudioEnded ended = studio.run({"--mixer-scene-audio", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("mixer-scene-audio: ok\n")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("mixer-scene-audio: FAIL")) << ended.output.toStdString();
    testing::expectPictures(folder, {"scene-a.png", "scene-b.png"});
}

}  // namespace
}  // namespace tandra::selftest
