// Recording for a while in the real program under an X server: the halfway picture is written,
// the recording lands in the media folder and ffprobe reads pictures from it; a snapshot path
// where no picture can be written ends with 3 even when something is already there. The steps'
// times come from the hook's own function.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QSettings>

#include "selftest/hooks/live/record_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/ffprobe.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(RecordSteps, TheStepsFollowTheLengthAndNoNumberRecordsNothingLong) {
    struct Case {
        const char* value;
        RecordSteps steps;
    };
    for (const Case& one : {Case{"3000", {600, 2100, 3600, 4400}}, Case{"0", {600, 600, 600, 1400}},
                            Case{"soon", {600, 600, 600, 1400}}, Case{"-5", {600, 600, 600, 1400}},
                            Case{"1001", {600, 1100, 1601, 2401}},
                            // Longer than a timer takes: cut so that the end still comes last,
                            // never wrapped round to before the start.
                            Case{"2147483000", {600, 1073741723, 2147482847, 2147483647}},
                            Case{"2147483647", {600, 1073741723, 2147482847, 2147483647}}}) {
        const RecordSteps got = recordSteps(QString::fromLatin1(one.value));
        EXPECT_EQ(got.startMs, one.steps.startMs) << one.value;
        EXPECT_EQ(got.pictureMs, one.steps.pictureMs) << one.value;
        EXPECT_EQ(got.stopMs, one.steps.stopMs) << one.value;
        EXPECT_EQ(got.endMs, one.steps.endMs) << one.value;
    }
}

TEST(RecordRuns, ItRecordsIntoTheMediaFolderAndPicturesHalfway) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString media = studio.scratch("media");
    ASSERT_TRUE(QDir().mkpath(media));
    {
        QSettings settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
        settings.setValue("output/media_folder", media);
    }
    ASSERT_TRUE(studio.edit("Small canvas", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        return QJsonArray{QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", 640}, {"h", 360}}};
    }));
    QProcessEnvironment env = studio.environment();
    // Recording draws with the GPU preview's renderer (llvmpipe here).
    env.remove("TANDRA_PREVIEW");
    const QString picture = studio.scratch("record.png");
    const StudioEnded ended = studio.run({"--record", "4000", "--snapshot", picture}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    QStringList recordings;
    for (QDirIterator it(media, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        recordings << it.next();
    }
    ASSERT_EQ(recordings.size(), 1) << recordings.join(' ').toStdString() << "\n" << ended.output.toStdString();
    const ::tandra::ffprobe::Probed probed = ::tandra::ffprobe::probe_file(recordings.first().toStdString());
    ASSERT_TRUE(probed.opened) << probed.complaints;
    EXPECT_GT(probed.video_frames, 0u) << probed.complaints;

    // A folder at the snapshot path: something is there, but no picture can be written.
    const QString taken = studio.scratch("taken.png");
    ASSERT_TRUE(QDir().mkpath(taken));
    const StudioEnded unwritten = studio.run({"--record", "0", "--snapshot", taken}, env);
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 3) << unwritten.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
