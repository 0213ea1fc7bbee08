// The clean-up of unused sources opened from the Layers panel in the real program under an X
// server, over sources made on no scene, and pictured.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;
using testing::summaryLine;

TEST(CleanUpSourcesRun, SourcesOnNoSceneAreOfferedForCleaningUpAndPictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        SCOPED_TRACE("nothing to clean up");
        const QString picture = studio.scratch("none.png");
        const StudioEnded ended = studio.run({"--snapshot", picture, "--clean-up-sources", "0"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(summaryLine(ended.output, "clean-up"), "clean-up: unused 0") << ended.output.toStdString();
        EXPECT_EQ(ended.code, 3) << ended.output.toStdString();
        EXPECT_FALSE(QFile::exists(picture));
    }
    const QString picture = studio.scratch("clean-up.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--clean-up-sources", "2"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(summaryLine(ended.output, "clean-up"), "clean-up: unused 2") << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
}

}  // namespace
}  // namespace tandra::selftest
