// The permission rows check in the real program under an X server: every platform, set of states
// and type size laid out, with its summary line and pictures.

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

// One platform a run (each sweep takes a while): its five state sets at three type sizes, each at its
// own size, narrow and wide, and restyled twice: 55 layouts.
void expectPlatformFits(const char* platform, const char* pictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/permissions");
    const StudioEnded ended = studio.run({"--permission-rows", folder, "--permission-platform", platform});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QString line = summaryLine(ended.output, "permission-rows");
    EXPECT_TRUE(line.startsWith("permission-rows: ok (55 layouts at ")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("permission-rows: FAIL")) << ended.output.toStdString();
    const QStringList pictures = QDir(folder).entryList({"*.png"}, QDir::Files);
    for (const char* layout : {"px@1x.png", "px@1x-narrow.png", "px@1x-wide.png"}) {
        EXPECT_FALSE(pictures.filter(QString(pictured)).filter(QString(layout)).isEmpty())
            << pictured << "*" << layout << " in " << pictures.join(", ").toStdString();
    }
    EXPECT_EQ(pictures.filter(QString(pictured)).filter("-restyled-").size(), 2) << pictured;
    EXPECT_EQ(pictures.filter(QString(platform) + "-").size(), pictures.size()) << "only " << platform;
}

TEST(SettingsHookRuns, ThePermissionRowsFitAtEverySizeOnMacos) {
    expectPlatformFits("macos", "macos-mixed-");
}

TEST(SettingsHookRuns, ThePermissionRowsFitAtEverySizeOnWindows) {
    expectPlatformFits("windows", "windows-off-");
}

TEST(SettingsHookRuns, ThePermissionRowsFitAtEverySizeOnLinux) {
    expectPlatformFits("linux", "linux-ask-");
}

}  // namespace
}  // namespace tandra::selftest
