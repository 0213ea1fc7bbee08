// The live test in the real program under an X server: the test account signs in at the service's
// stand-in, the run goes live over Quillet to the test relay this test starts (its WebTransport
// session comes up), drops the connection once, stops and pictures the window; the service
// refusing the stream is reported in the go-live answer and the run still ends clean.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QSettings>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "quillet/transport/ngtcp2/testing/test_relay.h"
#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/hooks/live/tests/service_stand_in.h"
#include "selftest/hooks/live/tests/live_test_lines.h"
#include "selftest/hooks/live/tests/relay_certificate.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using ::quillet::transport::ngtcp2::testing::TestRelay;
using testing::liveTestCaptured;
using testing::liveTestLineAt;
using testing::RelayCertificate;
using testing::StudioEnded;
using testing::StudioRun;

const char* const kLiveTestRelayRunLogin =
    R"({"access_token":"access-secret-7","refresh_token":"refresh-secret-7","user":{"username":"tess"}})";

TEST(LiveTestRuns, GoesLiveOverQuilletToTheTestRelayReconnectsAndStops) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(testing::writeFile(studio.scratch("login"), "tess\nsecret-password\n"));
    RelayCertificate certificate(studio.scratch("relay").toStdString());
    ASSERT_TRUE(certificate.ok()) << "openssl could not make the relay's certificate";
    TestRelay relay(certificate.file("relay.pem"), certificate.file("relay.key"), TestRelay::Script{});
    testing::ServiceStandIn service;
    service.setRoutes(QJsonObject{{"POST /api/auth/login", testing::answers(200, QString::fromLatin1(kLiveTestRelayRunLogin))}});
    QProcessEnvironment env = studio.environment();
    service.aim(env);
    env.remove("TANDRA_PREVIEW");
    env.insert("TANDRA_TEST_CREDENTIALS", studio.scratch("login"));
    const std::string ingest = "https://127.0.0.1:" + std::to_string(relay.port()) + "/live/test-secret-path";
    env.insert("TANDRA_TEST_QUILLET_INGEST", QString::fromStdString(ingest + " " + certificate.pin()));
    ASSERT_TRUE(QDir().mkpath(studio.scratch("shots")));
    const QString picture = studio.scratch("shots/live.png");

    const StudioEnded ended = studio.run({"--live-test", "quillet", "--live-canvas", "640x360", "--live-seconds", "12",
                                          "--reconnect-at", "8", "--live-title", "Test run", "--snapshot", picture},
                                         env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QStringList lines = ended.output.split('\n');
    const std::string all = ended.output.toStdString();

    // The steps in their order.
    qsizetype at = 0;
    for (const QString& step : {QStringLiteral("signed in as @tess"), QStringLiteral("canvas \\{\"fps\":.*\"resolution\":\\[640,360\\]\\}"),
                                QStringLiteral("planned audio renditions: \\[.*\\]"), QStringLiteral("viewer mixer: \\{.*\\}"),
                                QStringLiteral("sources sounding: \\d+ of 0 \\(\\[.*\\]\\)"), QStringLiteral("go live: protocol quillet"),
                                QStringLiteral("start answered after \\d+ ms: \\{.*\\}"),
                                QStringLiteral("live after \\d+ ms \\(ingest 127\\.0\\.0\\.1\\)"),
                                QStringLiteral("dropping the connection \\(reconnect asked of 1 stream\\)"),
                                QStringLiteral("before stop: \\{\"audio_tracks\":\\[.*\\]\\}"), QStringLiteral("stop"),
                                QStringLiteral("after stop: not live")}) {
        const qsizetype found = liveTestLineAt(lines, step, at);
        EXPECT_GE(found, at) << step.toStdString() << "\n" << all;
        at = std::max(at, found);
    }
    EXPECT_TRUE(liveTestCaptured(lines, QStringLiteral("start answered after \\d+ ms: (\\{.*\\})")).contains("\"protocol\":\"quillet\"")) << all;
    EXPECT_GE(liveTestLineAt(lines, QStringLiteral("status \\{\"state\":\"live\",\"protocol\":\"quillet\".*\\}")), 0) << all;
    EXPECT_TRUE(relay.seen().session) << "the relay's WebTransport session never came up";
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_FALSE(ended.output.contains("test-secret-path")) << all;
    for (const char* secret : {"secret-password", "access-secret-7", "refresh-secret-7"}) {
        EXPECT_FALSE(ended.output.contains(QLatin1String(secret))) << all;
    }
    QSettings kept(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
    EXPECT_EQ(kept.value("destinations/on").toStringList(), QStringList{"orbisk"});
    EXPECT_EQ(kept.value("destinations/orbisk/protocol").toString(), "quillet");
}

TEST(LiveTestRuns, TheServiceRefusingTheStreamIsReportedAndTheRunEndsClean) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(testing::writeFile(studio.scratch("login"), "tess\nsecret-password\n"));
    testing::ServiceStandIn service;
    service.setRoutes(QJsonObject{
        {"POST /api/auth/login", testing::answers(200, QString::fromLatin1(kLiveTestRelayRunLogin))},
        {"POST /api/streams/admission-quillet", testing::answers(403, R"({"message":"Streaming is paused for this account"})")}});
    QProcessEnvironment env = studio.environment();
    service.aim(env);
    env.remove("TANDRA_PREVIEW");
    env.insert("TANDRA_TEST_CREDENTIALS", studio.scratch("login"));
    ASSERT_TRUE(QDir().mkpath(studio.scratch("shots")));
    const QString picture = studio.scratch("shots/refused.png");
    const StudioEnded ended =
        studio.run({"--live-test", "quillet", "--live-canvas", "640x360", "--live-seconds", "2", "--snapshot", picture}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QStringList lines = ended.output.split('\n');
    const std::string all = ended.output.toStdString();
    const QString answer = liveTestCaptured(lines, QStringLiteral("start answered after \\d+ ms: (\\{.*\\})"));
    EXPECT_TRUE(answer.contains("Streaming is paused for this account")) << all;
    EXPECT_LT(liveTestLineAt(lines, QStringLiteral("live after .*")), 0) << all;
    EXPECT_GE(liveTestLineAt(lines, QStringLiteral("after stop: not live")), 0) << all;
    bool admissionAsked = false;
    for (const QJsonObject& request : service.requests()) {
        admissionAsked = admissionAsked || request.value("path").toString() == "/api/streams/admission-quillet";
    }
    EXPECT_TRUE(admissionAsked);
}

}  // namespace
}  // namespace tandra::selftest
