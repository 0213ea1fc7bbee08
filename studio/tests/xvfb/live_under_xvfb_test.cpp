// Recording from the header bar under the real X server the main road's program starts: a click
// on Record and, three seconds later, another make a file in the recordings folder that ffprobe
// reads, while the button shows the recording's time. TANDRA_XVFB_RECORD_SHOT names a file for a
// picture of the window while it records.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "core/core_client.h"
#include "testing/ffprobe.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/shown_seconds.h"
#include "testing/studio_fixture.h"
#include "window/header_bar.h"
#include "window/live/live_control.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace {

using tandra::testing_support::eventually;
using tandra::testing_support::shownSeconds;

TEST(LiveUnderXvfb, RecordForThreeSecondsFromTheHeaderBarMakesAFileFfprobeReads) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir settings;
    tandra::testing_support::keepSettingsIn(settings.path());
    qunsetenv("TANDRA_PREVIEW");
    qputenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM);
    QTemporaryDir recordings;
    QSettings().setValue("output/media_folder", recordings.path());
    QSettings().setValue("recording/encoder", "x264");

    QTemporaryDir folder;
    tandra::CoreClient client;
    tandra::testing_support::openTwoPictureScenes(client, folder.path());
    {
        tandra::MainWindow window(client, "Two pictures", QString());
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(tandra::testing_support::exposed(&window));
        ASSERT_NE(window.renderer(), nullptr);
        auto* record = window.headerBar()->findChild<QToolButton*>("RecordButton");
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->isVisible());
        tandra::LiveControl* live = window.live();

        QTest::mouseClick(record, Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return live->isRecording() && !live->recordingWorking(); }))
            << live->recordError().toStdString();
        ASSERT_TRUE(eventually([&] { return shownSeconds(record->text(), "REC ") >= 3; }))
            << record->text().toStdString();
        EXPECT_TRUE(record->isChecked());
        if (const QByteArray shot = qgetenv("TANDRA_XVFB_RECORD_SHOT"); !shot.isEmpty()) {
            window.screen()->grabWindow(0).save(QString::fromLocal8Bit(shot));
        }

        QTest::mouseClick(record, Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return !live->isRecording() && !live->recordingWorking(); }));
        EXPECT_EQ(record->text(), "Record");
        EXPECT_TRUE(window.toast()->text().startsWith("Saved "))
            << window.toast()->text().toStdString();
    }
    const QStringList files = QDir(recordings.path()).entryList({"Tandra *.mp4"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const std::filesystem::path file = (recordings.path() + "/" + files.first()).toStdString();
    const std::vector<std::string> video = tandra::ffprobe::lines_of(tandra::ffprobe::text(
        file, "-count_frames -select_streams v:0 -show_entries stream=codec_name,nb_read_frames "
              "-of default=nw=1:nk=1"));
    ASSERT_EQ(video.size(), 2u) << tandra::ffprobe::text(file, "-show_streams");
    EXPECT_EQ(video[0], "h264");
    EXPECT_GE(tandra::ffprobe::count_of(video[1]), 90u);
    const std::vector<std::string> sound = tandra::ffprobe::lines_of(tandra::ffprobe::text(
        file, "-select_streams a:0 -show_entries stream=codec_name -of default=nw=1:nk=1"));
    EXPECT_EQ(sound, std::vector<std::string>({"aac"}));
}

}  // namespace
