// The canvas check in the real program under an X server: custom sizes and rates through the
// canvas and Video menus, with its summary line and pictures.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>

#include <unistd.h>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::expectPictures;
using testing::StudioEnded;
using testing::StudioRun;
using testing::summaryLine;

TEST(SettingsHookRuns, TheCanvasMenusKeepCustomSizesAndRates) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // A folder that does not exist yet, parents and all: the hook makes it.
    const QString folder = studio.scratch("pictures/canvas");
    const StudioEnded ended = studio.run({"--canvas-custom", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QString line = summaryLine(ended.output, "canvas-custom");
    EXPECT_EQ(ended.code, 0) << line.toStdString() << "\n" << ended.output.toStdString();
    EXPECT_TRUE(line.startsWith("canvas-custom: ok ")) << ended.output.toStdString();
    for (const char* held : {"1081x1921 set as 1082x1922 (1082x1922)", "undo back to 2048x1152 (2048x1152)",
                             "frame rate 2997/100 (2997/100)", "vertical Custom… set 1080x1350 (1080x1350)",
                             "the main canvas kept 2048x1152 (2048x1152)"}) {
        EXPECT_TRUE(line.contains(QString::fromUtf8(held))) << held << "\n" << line.toStdString();
    }
    expectPictures(folder, {"canvas-menu.png", "size-dialog.png", "canvas-menu-custom.png", "fps-dialog.png",
                            "vertical-size-dialog.png", "window.png"});
}

}  // namespace
}  // namespace tandra::selftest
