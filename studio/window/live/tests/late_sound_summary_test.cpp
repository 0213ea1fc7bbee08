// The end summary of a recording whose media file's sound came too late, made from the core's own
// stop answer. The program clock holds one tick for 1.5 s (the test hooks' held tick, as a clock
// kept from the processor does), three times the half second of the file's sound that waits ahead
// of it: the mixer fills the rest with silence, the stop answer counts it, and the summary tells
// it beside the frames. The hold is once a process, read when the clock first ticks, so the
// recording runs alone in a child of this program started with the hooks on.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "testing/qt_eventually.h"
#include "window/live/recording_text.h"

namespace tandra {
namespace {

constexpr const char* kHeldEnded = "[test] the program clock's held tick ends";

// Standard error goes to `file` while it lives: the clock's lines are read back from it.
class ErrorsToFile {
  public:
    explicit ErrorsToFile(const QString& file) : file_(file) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~ErrorsToFile() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    ErrorsToFile(const ErrorsToFile&) = delete;
    ErrorsToFile& operator=(const ErrorsToFile&) = delete;
    QString text() const {
        std::fflush(stderr);
        QFile in(file_);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }

  private:
    QString file_;
    int saved_ = -1;
};

QJsonObject answerOf(char* text) {
    return QJsonDocument::fromJson(takeCoreString(text)).object();
}

// The child: a looping tone on air at 320 x 180, recorded through the held tick and a second
// past its end; prints the stop answer's summary and its count.
TEST(LateSoundSummary, DISABLED_ARecordingThroughAHeldTick) {
    qputenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tone = folder.filePath("tone.wav");
    QProcess ffmpeg;
    ffmpeg.start("/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=48000:duration=5", "-ac", "2",
                                     "-c:a", "pcm_s16le", tone});
    ASSERT_TRUE(ffmpeg.waitForFinished(testing_support::hangLimitMs) && ffmpeg.exitCode() == 0)
        << ffmpeg.readAllStandardError().toStdString();

    ErrorsToFile errors(folder.filePath("stderr.txt"));
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString tone_source = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "A tone on air",
        QJsonArray{QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", 320}, {"h", 180}},
                   QJsonObject{{"cmd", "set_canvas_fps"}, {"canvas", canvas}, {"fps", QJsonArray{60, 1}}},
                   QJsonObject{{"cmd", "create_source"},
                               {"id", tone_source},
                               {"type_id", "tandra.media"},
                               {"name", "Tone"},
                               {"props", QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", tone}}},
                                                                            {"loop", QJsonObject{{"t", "bool"}, {"v", true}}}}}}}},
                   QJsonObject{{"cmd", "add_audio"}, {"source", tone_source}},
                   QJsonObject{{"cmd", "add_item"},
                               {"scene", client.readers().programScene()},
                               {"canvas", canvas},
                               {"item", QJsonObject{{"id", CoreClient::newId()},
                                                    {"scene_item_id", 1},
                                                    {"content", QJsonObject{{"kind", "source"}, {"source", tone_source}}},
                                                    {"visible", true},
                                                    {"locked", false},
                                                    {"placement", QJsonObject{{"kind", "full_canvas"}}},
                                                    {"crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
                                                    {"blend", "normal"},
                                                    {"pin_top", false}}}}}));
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    (void)core_renderer_want(renderer, client.handle(), 0, 320, 180);
    const QString path = folder.filePath("take.mp4");
    const QByteArray request = QJsonDocument(QJsonObject{{"path", path}, {"encoder", "x264"}}).toJson();
    const QJsonObject started = answerOf(core_record_start(client.handle(), renderer, request.constData()));
    EXPECT_TRUE(started.value("ok").toBool()) << QJsonDocument(started).toJson().toStdString();
    EXPECT_TRUE(testing_support::eventually([&] { return errors.text().contains(kHeldEnded); },
                                            testing_support::hangLimitMs))
        << errors.text().toStdString();
    QThread::sleep(1);  // the sound after the hold reaches the file
    const QJsonObject stopped = answerOf(core_record_stop(client.handle()));
    core_renderer_free(renderer);
    const QString summary =
        recordingtext::stopSummary(stopped, path, recordingtext::frameRate(stopped, {}));
    std::printf("summary=%s\nfilled=%lld\n", summary.toUtf8().constData(),
                static_cast<long long>(stopped.value("audio_filled").toInteger(-1)));
    std::fflush(stdout);
}

TEST(LateSoundSummary, TheSummaryTellsTheSoundTheMixerFilledWithSilence) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The run's share of the program's cases is not the child's: it runs this one case.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.insert(QStringLiteral("TANDRA_TEST_HOOKS"), QStringLiteral("1"));
    env.insert(QStringLiteral("TANDRA_TEST_HOLD_TICK_MS"), QStringLiteral("1500"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=LateSoundSummary.DISABLED_ARecordingThroughAHeldTick"});
    ASSERT_TRUE(child.waitForFinished(3 * testing_support::hangLimitMs));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    const QRegularExpressionMatch filled = QRegularExpression("filled=(-?[0-9]+)").match(output);
    const QRegularExpressionMatch summary = QRegularExpression("summary=([^\n]*)").match(output);
    ASSERT_TRUE(filled.hasMatch() && summary.hasMatch()) << output.toStdString();
    // The hold less the half second that waited ahead, and less what had come due before it; the
    // held tick's own frame and the rounding up to whole periods may add a little.
    const qint64 filledMs = filled.captured(1).toLongLong() * 10;
    EXPECT_GE(filledMs, 600) << output.toStdString();
    EXPECT_LE(filledMs, 1050) << output.toStdString();
    EXPECT_TRUE(summary.captured(1).contains(
        QStringLiteral(" (%1 ms of sound missing: a source's sound came too late)").arg(filledMs)))
        << summary.captured(1).toStdString();
}

}  // namespace
}  // namespace tandra
