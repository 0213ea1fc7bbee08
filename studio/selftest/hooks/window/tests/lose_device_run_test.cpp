// The lost graphics device of a running studio, at the time "--lose-device-after" names, in the
// real program under an X server with the renderer drawing the preview on llvmpipe: with the test
// hooks on, the core loses the preview renderer's device and the studio goes on to picture its
// window.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(LoseDeviceRun, TheDeviceIsLostAtItsTimeAndTheStudioGoesOn) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    env.remove("TANDRA_PREVIEW");
    env.insert("TANDRA_TEST_HOOKS", "1");
    const QString picture = studio.scratch("after-loss.png");
    // Asked at 1 s, the loss is tried again until the renderer's device exists (about 2 s in,
    // under ASan); the picture comes at 12 s, long after it.
    const StudioEnded ended =
        studio.run({"--snapshot", picture, "--wait", "12000", "--lose-device-after", "1000"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    const char* lost = "[present] test: the graphics device is lost now (";
    EXPECT_TRUE(ended.output.contains(QLatin1String(lost)) || ended.log.contains(QLatin1String(lost)))
        << ended.output.toStdString() << "\n" << ended.log.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
