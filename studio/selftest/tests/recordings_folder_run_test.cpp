// The media folder check in the real program under an X server: screenshots, a recording and a
// replay following the folder changes, with its summary line and pictures.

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
