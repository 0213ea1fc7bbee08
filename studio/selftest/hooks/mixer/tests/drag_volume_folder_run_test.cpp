// The folder view of the fader drag check in the real program under an X server: a nested
// scene's folder in the layers panel is opened and closed six times by its chevron, the run
// tells what rebuilt and that no window came up, and ends with 0.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(DragVolumeFolderRun, TheFolderChevronOpensAndClosesWithoutAStrayWindow) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--drag-volume", "folder"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(QRegularExpression("folder: rebuilt (nothing|[a-z-]+ \\d+(, [a-z-]+ \\d+)*)\\n")))
        << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("folder: unexpected windows shown 0\n")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("drag-volume: no folder chevron")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
