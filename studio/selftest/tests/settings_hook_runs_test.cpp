// The settings windows' self-checks run in the real program under an X server: each ends with its
// code and its summary line, and leaves the pictures it names in its folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>

#include <unistd.h>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// The hook's summary line, from its name to the end of the line.
QString summaryLine(const QString& output, const QString& name) {
    const qsizetype at = output.indexOf(name + ": ");
    if (at < 0) {
        return {};
    }
    const qsizetype end = output.indexOf('\n', at);
    return output.mid(at, end < 0 ? -1 : end - at);
}

void expectPictures(const QString& folder, const QStringList& names) {
    for (const QString& name : names) {
        const QImage picture(QDir(folder).filePath(name));
        EXPECT_FALSE(picture.isNull()) << name.toStdString() << " in " << folder.toStdString();
    }
}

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

TEST(SettingsHookRuns, ScreenshotsRecordingsAndReplaysGoToTheFolderCurrentWhenTheyStart) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("media");
    // The default folder lies under the run's own home, never the user's.
    QProcessEnvironment env = studio.environment();
    env.insert("HOME", studio.scratch("home"));
    // Screenshots are the GPU preview's: the drawing the tests choose elsewhere is taken away.
    env.remove("TANDRA_PREVIEW");
    QDir().mkpath(studio.scratch("home"));
    const StudioEnded ended = studio.run({"--recordings-folder", folder}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QString line = summaryLine(ended.output, "recordings-folder");
    const QString second = QDir(folder).filePath("second");
    if (::geteuid() == 0) {
        // Permission bits never stop the superuser writing, so the locked folder is taken: that
        // refusal is the one check that fails, and every other one holds.
        EXPECT_EQ(ended.code, 6) << ended.output.toStdString();
        EXPECT_EQ(line, "recordings-folder: FAIL unwritable refused: ") << ended.output.toStdString();
    } else {
        EXPECT_EQ(ended.code, 0) << line.toStdString() << "\n" << ended.output.toStdString();
        EXPECT_TRUE(line.startsWith("recordings-folder: ok ")) << ended.output.toStdString();
        EXPECT_TRUE(line.contains("recording stayed in second: Tandra ")) << line.toStdString();
        EXPECT_TRUE(line.contains("(third has 0)")) << line.toStdString();
        EXPECT_TRUE(line.contains("next screenshot in second: " + second + "/")) << line.toStdString();
    }
    // What the run leaves: one recording in the folder it started in, a replay in the one chosen
    // during it, and the two pictures.
    EXPECT_EQ(QDir(second).entryList({"Tandra *.mp4"}, QDir::Files).size(), 1);
    EXPECT_FALSE(QDir(QDir(folder).filePath("third")).entryList({"Replay*.mp4"}, QDir::Files).isEmpty());
    expectPictures(folder, {"folders.png", "recording.png"});
    // The locked folder got its write permission back.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("locked")).permission(QFile::WriteOwner));
    // The run ends on the default folder: the settings file no longer names one.
    QFile settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("media_folder"));
}

}  // namespace
}  // namespace tandra::selftest
