// The float-close check's plain quit and close in the real program under an X server: each leaves
// no window behind and both panels saved floating, in a shard of their own beside the refused
// quit's.

#include <gtest/gtest.h>

#include <QFile>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(FloatCloseEndings, AQuitAndACloseLeaveNothingOnScreenAndBothPanelsFloating) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("float-quit");
    for (const char* check : {"quit", "close"}) {
        const StudioEnded ended = studio.run({"--float-close", check, folder});
        ASSERT_TRUE(ended.finished) << check << "\n" << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << check << "\n" << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(QStringLiteral("float-close: ok ") + check)) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("float-close: FAIL")) << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
