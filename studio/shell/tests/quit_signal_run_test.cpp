// The ends a desktop session's logout and a service manager ask for, in the real program under
// an X server: SIGTERM while it records, and SIGHUP, end it the way its Quit does. It exits with
// 0, the recording is a whole file ffprobe reads, and the log ends once, after the quit is done.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>

#include <signal.h>

#include <string>
#include <vector>

#include "shell/tests/quit_log_end.h"
#include "shell/tests/remote_run.h"
#include "testing/ffprobe.h"

namespace tandra {
namespace {

using selftest::testing::StudioEnded;
using testing_support::askCompatPort;
using testing_support::CompatPort;
using testing_support::eventually;
using testing_support::RemoteRun;

// The answer's "d" to a lone request of `type` on a connection of its own.
QJsonObject requestAnswer(const CompatPort& compat, const QString& type) {
    const QJsonObject request{{"op", 6}, {"d", QJsonObject{{"requestType", type}, {"requestId", type}}}};
    const testing_support::CompatAnswers answers =
        askCompatPort(compat, {QJsonObject{{"send", request}}, QJsonObject{{"receive", 1}}});
    return answers.messages.isEmpty() ? QJsonObject{{"printed", answers.output}}
                                      : answers.messages.first().toObject().value("d").toObject();
}

// What every signal's end shows: a clean exit after the quit's own steps, one end line.
void expectOrderedEnd(const StudioEnded& ended, const QString& signal) {
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.log.contains(QStringLiteral("shutdown: %1: Studio quits as its Quit does").arg(signal)))
        << ended.log.toStdString();
    EXPECT_TRUE(ended.log.contains("shutdown: closing the main window")) << ended.log.toStdString();
    testing_support::expectLogEndsAfterTheQuit(ended.log);
}

TEST(QuitSignalRun, SigtermWhileRecordingStopsTheRecordingAndQuitsInOrder) {
    RemoteRun run;
    ASSERT_TRUE(run.startDrawing());
    const QJsonObject started = requestAnswer(*run.compat, "StartRecord");
    ASSERT_EQ(started.value("requestStatus").toObject().value("code").toInt(), 100)
        << QJsonDocument(started).toJson().toStdString();
    // Frames are in the file before the end is asked for.
    QJsonObject status;
    const bool recording = eventually([&] {
        status = requestAnswer(*run.compat, "GetRecordStatus").value("responseData").toObject();
        return status.value("outputActive").toBool() && status.value("outputBytes").toDouble() > 0 &&
               status.value("outputDuration").toDouble() >= 1000;
    });
    ASSERT_TRUE(recording) << QJsonDocument(status).toJson().toStdString() << run.studio.outputSoFar().toStdString();

    const StudioEnded ended = run.endWith(SIGTERM);
    expectOrderedEnd(ended, "SIGTERM");
    // Nobody was asked whether to stop the recording: the quit stopped it.
    EXPECT_TRUE(ended.log.contains("shutdown: stopping the recording")) << ended.log.toStdString();
    QStringList recordings;
    for (QDirIterator it(run.media, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        recordings << it.next();
    }
    ASSERT_EQ(recordings.size(), 1) << recordings.join(' ').toStdString();
    const ffprobe::Probed probed = ffprobe::probe_file(recordings.first().toStdString());
    ASSERT_TRUE(probed.opened) << probed.complaints;
    EXPECT_TRUE(probed.complaints.empty()) << probed.complaints;
    EXPECT_GT(probed.video_frames, 0u) << probed.complaints;
    // All it recorded before the end was asked for is in the file, to its end. The status counts
    // to the moment it was read; on a loaded machine the canvas may draw the last pictures before
    // the quit a few frames behind that moment, so a tenth of a second may be missing, not more.
    const std::vector<std::string> duration =
        ffprobe::lines(recordings.first().toStdString(), "-show_entries format=duration -of default=nw=1:nk=1");
    ASSERT_EQ(duration.size(), 1u);
    EXPECT_GE(QString::fromStdString(duration.front()).toDouble(), 0.9)
        << "recorded " << status.value("outputDuration").toDouble() << " ms";
}

TEST(QuitSignalRun, SighupQuitsInOrder) {
    RemoteRun run;
    ASSERT_TRUE(run.startDrawing());
    expectOrderedEnd(run.endWith(SIGHUP), "SIGHUP");
}

}  // namespace
}  // namespace tandra
