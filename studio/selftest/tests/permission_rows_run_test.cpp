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

TEST(SettingsHookRuns, ThePermissionRowsFitAtEverySizeOnEveryPlatform) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/permissions");
    const StudioEnded ended = studio.run({"--permission-rows", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QString line = summaryLine(ended.output, "permission-rows");
    EXPECT_TRUE(line.startsWith("permission-rows: ok (165 layouts at ")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("permission-rows: FAIL")) << ended.output.toStdString();
    const QStringList pictures = QDir(folder).entryList({"*.png"}, QDir::Files);
    for (const char* kind : {"macos-mixed-", "windows-off-", "linux-ask-"}) {
        for (const char* layout : {"px@1x.png", "px@1x-narrow.png", "px@1x-wide.png"}) {
            EXPECT_FALSE(pictures.filter(QString(kind)).filter(QString(layout)).isEmpty())
                << kind << "*" << layout << " in " << pictures.join(", ").toStdString();
        }
        EXPECT_EQ(pictures.filter(QString(kind)).filter("-restyled-").size(), 2) << kind;
    }
}

}  // namespace
}  // namespace tandra::selftest
