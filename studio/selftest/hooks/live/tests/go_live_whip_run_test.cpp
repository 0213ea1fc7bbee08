// Going live over WHIP in the real program under an X server: the run goes live to the WHIP tests'
// aiortc endpoint this test starts, prints the live status while the endpoint decodes the program,
// pictures the window and ends the stream (the endpoint's resource is deleted); an endpoint that
// refuses the offer leaves nothing live and the run still pictures and ends; without the test
// hooks nothing is sent. The report step's time and the status line come from the hook's own
// functions.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <string>

#include "selftest/hooks/live/go_live_whip_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/whip_endpoint.h"

namespace tandra::selftest {
namespace {

using ::tandra::testing::WhipEndpoint;
using testing::StudioEnded;
using testing::StudioRun;

TEST(GoLiveWhipSteps, TheReportWaitsAtLeastThreeSecondsAndTheDestinationKeepsItsInfo) {
    struct Case {
        QStringList arguments;
        int reportAt;
    };
    for (const Case& one : {Case{{}, 3900}, Case{{"--wait", "1000"}, 3900}, Case{{"--wait", "abc"}, 3900},
                            Case{{"--wait", "5000"}, 5900}}) {
        const QStringList arguments = QStringList{"tandra-studio", "--go-live", "http://127.0.0.1:8/whip"} + one.arguments;
        EXPECT_EQ(whipReportAtMs(arguments), one.reportAt) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(whipGoLiveDestinations("http://127.0.0.1:8/whip"),
              (QJsonArray{QJsonObject{{"kind", "whip"}, {"url", "http://127.0.0.1:8/whip"}, {"stream_info", "keep"}}}));
    EXPECT_EQ(whipLiveLine(QByteArray()), "live: null");
    EXPECT_EQ(whipLiveLine("{\"state\":\"live\"}"), "live: {\"state\":\"live\"}");
}

struct WhipRun {
    StudioRun studio;
    QString picture;

    StudioEnded goLive(const std::string& url, const QString& wait, bool hooks = true) {
        picture = studio.scratch("shots/whip.png");
        QDir().mkpath(studio.scratch("shots"));
        QProcessEnvironment env = studio.environment();
        // Going live draws with the GPU preview's renderer (llvmpipe here).
        env.remove("TANDRA_PREVIEW");
        if (hooks) {
            env.insert("TANDRA_TEST_HOOKS", "1");
        }
        return studio.run({"--go-live", QString::fromStdString(url), "--wait", wait, "--snapshot", picture}, env);
    }
    bool smallCanvas() {
        return studio.edit("Small canvas", [](const StateReaders& state) {
            const QString canvas = state.mainCanvas().value("id").toString();
            return QJsonArray{QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", 640}, {"h", 360}}};
        });
    }
};

// The hook's "live:" line; the window's own "live: on air to …" lines are not it.
QString liveLine(const QString& output) {
    const QRegularExpressionMatch line = QRegularExpression("(?m)^live: (\\{.*\\}|null)$").match(output);
    return line.hasMatch() ? line.captured(1) : QString();
}

TEST(GoLiveWhipRuns, TheProgramGoesLiveToTheEndpointAndTheStopDeletesTheStream) {
    WhipEndpoint endpoint("normal");
    ASSERT_TRUE(endpoint.running());
    WhipRun run;
    ASSERT_TRUE(run.studio.ready());
    ASSERT_TRUE(run.smallCanvas());
    // The report comes long after a start that works; only a hang of the start misses it.
    const StudioEnded ended = run.goLive(endpoint.url(), "12000");
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QString live = liveLine(ended.output);
    EXPECT_TRUE(live.contains("\"state\":\"live\"")) << ended.output.toStdString();
    EXPECT_TRUE(live.contains("\"protocol\":\"whip\"")) << ended.output.toStdString();
    EXPECT_FALSE(QImage(run.picture).isNull()) << ended.output.toStdString();
    // The endpoint writes its report when the stream's resource is deleted: the stop did that.
    const std::optional<std::string> report = endpoint.report();
    ASSERT_TRUE(report.has_value()) << "the stream was never ended at the endpoint\n" << ended.output.toStdString();
    const QJsonObject got = QJsonDocument::fromJson(QByteArray::fromStdString(*report)).object();
    EXPECT_GT(got.value("video_frames").toInt(), 0) << *report;
    EXPECT_EQ(got.value("width").toInt(), 640) << *report;
    EXPECT_GT(got.value("audio_frames").toInt(), 0) << *report;
}

TEST(GoLiveWhipRuns, AnEndpointThatRefusesLeavesNothingLiveAndWithoutTestHooksNothingIsSent) {
    WhipEndpoint refusing("403");
    ASSERT_TRUE(refusing.running());
    WhipRun run;
    ASSERT_TRUE(run.studio.ready());
    const StudioEnded refused = run.goLive(refusing.url(), "0");
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 0) << refused.output.toStdString();
    const QString live = liveLine(refused.output);
    ASSERT_FALSE(live.isEmpty()) << refused.output.toStdString();
    EXPECT_FALSE(live.contains("\"state\":\"live\"")) << refused.output.toStdString();
    EXPECT_FALSE(QImage(run.picture).isNull());

    WhipEndpoint endpoint("normal");
    ASSERT_TRUE(endpoint.running());
    const StudioEnded without = run.goLive(endpoint.url(), "0", false);
    ASSERT_TRUE(without.finished) << without.output.toStdString();
    EXPECT_EQ(without.code, 2) << without.output.toStdString();
    EXPECT_TRUE(liveLine(without.output).isEmpty()) << without.output.toStdString();
    EXPECT_FALSE(endpoint.progress().has_value()) << "a run without the test hooks sent the program";
}

}  // namespace
}  // namespace tandra::selftest
