// The end-stream check in the real program under an X server, going live to three nginx RTMP
// servers the test starts: ending one of three, the two left, a single destination and one
// switched off while live each end what they should, every check's line says so, each server
// received a stream ffprobe reads, and the destinations the run saved are gone afterwards.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSettings>

#include <array>
#include <filesystem>

#include "selftest/tests/studio_run.h"
#include "testing/ffprobe.h"
#include "testing/rtmp_server.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(EndStreamRuns, EndingSomeAllOneAndASwitchedOffDestinationEachEndWhatTheyShould) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    std::array<testing_support::RtmpServer, 3> servers;
    for (testing_support::RtmpServer& server : servers) {
        ASSERT_NO_FATAL_FAILURE(server.start());
    }
    // A small canvas keeps three encodes light on a busy machine.
    ASSERT_TRUE(studio.edit("Small canvas", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        return QJsonArray{QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", 640}, {"h", 360}},
                          QJsonObject{{"cmd", "set_canvas_fps"}, {"canvas", canvas},
                                      {"fps", QJsonObject{{"num", 30}, {"den", 1}}}}};
    }));
    QProcessEnvironment env = studio.environment();
    // Going live draws with the GPU preview's renderer (llvmpipe here).
    env.remove("TANDRA_PREVIEW");
    ASSERT_TRUE(QDir().mkpath(studio.scratch("shots")));
    const QString picture = studio.scratch("shots/end.png");
    // Empty parts are dropped and a fourth port is never used.
    const QString ports = QStringLiteral("%1,,%2,%3,9").arg(servers[0].port()).arg(servers[1].port()).arg(servers[2].port());
    const StudioEnded ended = studio.run({"--end-stream-test", ports, "--snapshot", picture}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QStringList checks{
        "live to three local servers (platform:es0,platform:es1,platform:es2)",
        "partial: the step rows 3, \"End stream\" then \"End 1 of 3\"",
        "partial: Server A gone from what's going out at once (platform:es1,platform:es2)",
        "partial: still live to B and C only (es1,es2)",
        "all: the step rows 2, ticked 2, \"End stream\"",
        "all: the stream ended",
        "all: no second \"End the stream?\" after the step",
        "live to one",
        "one: no step, the question as before (End the stream?)",
        "one: Yes ended the stream",
        "live to two",
        "turned off: the step ticked platform:es1, \"End 1 of 2\"",
        "turned off: Server B stopped, Server A goes on (platform:es0)",
        "the end",
    };
    qsizetype at = 0;
    for (const QString& check : checks) {
        const qsizetype found = ended.output.indexOf("end-stream-test: ok   " + check + "\n", at);
        EXPECT_GE(found, at) << check.toStdString() << "\n" << ended.output.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(ended.output.contains("end-stream-test: ok (14 checks, 0 failed)\n")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("end-stream-test: FAIL")) << ended.output.toStdString();

    // Each server received a stream of its own.
    for (int i = 0; i < 3; ++i) {
        const std::filesystem::path received = servers[i].recording(QString::number(i)).toStdString();
        const std::vector<std::string> video = ffprobe::lines_of(ffprobe::text(
            received, "-select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1"));
        ASSERT_EQ(video.size(), 1u) << i << " " << servers[i].errorLog();
        EXPECT_EQ(video[0], "h264");
    }
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_FALSE(QImage(studio.scratch("shots/end-stream-step-three.png")).isNull());

    // The run's own destinations don't stay in the settings.
    QSettings kept(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
    EXPECT_FALSE(kept.contains("destinations/platforms"));
    EXPECT_FALSE(kept.value("destinations/on").toStringList().join(",").contains("platform:es"));
    EXPECT_FALSE(kept.contains("raid/askOnEnd"));
}

}  // namespace
}  // namespace tandra::selftest
