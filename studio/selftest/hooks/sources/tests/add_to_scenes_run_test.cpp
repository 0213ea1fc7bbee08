// The add-to-scenes pictures in the real program under an X server: the mixer's menu with its
// "Add to scenes…" entry, and the dialog for a new microphone and for the scene being edited,
// each pictured and closed; without a picture path every mode ends with 3.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(AddToScenesRuns, EachModePicturesItsChoicesAndEndsWithWhetherThePictureIsThere) {
    const struct {
        const char* mode;
        bool picture;
        int code;
    } cases[] = {
        {"mixer", true, 0},
        {"choose", true, 0},
        {"nested", true, 0},
        {"this", false, 3},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(std::string(run.mode) + (run.picture ? " pictured" : " without a picture path"));
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        const QString picture = studio.scratch("choices.png");
        QStringList arguments{"--add-to-scenes", run.mode};
        if (run.picture) {
            arguments << "--snapshot" << picture;
        }
        const StudioEnded ended = studio.run(arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, run.code) << ended.output.toStdString();
        EXPECT_EQ(!QImage(picture).isNull(), run.picture) << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
