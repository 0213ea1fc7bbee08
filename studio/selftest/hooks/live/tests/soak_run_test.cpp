// The service soak in the real program under an X server, on short minutes: the test account signs
// in at the service's stand-in, the run goes live over Quillet to the test relay this test starts
// (its session comes up) with a looping media layer added, prints a line a minute with the live status and the clock statistics,
// stops the stream at the last minute and ends with 0; no secret is printed. Without the test hooks
// it never starts. The minute line's form and the minutes' reading come from the hook's own
// functions.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>

#include <cstdlib>

#include "quillet/transport/ngtcp2/testing/test_relay.h"
#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/hooks/live/soak_hook.h"
#include "selftest/hooks/live/tests/relay_certificate.h"
#include "selftest/hooks/live/tests/service_stand_in.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using ::quillet::transport::ngtcp2::testing::TestRelay;
using testing::StudioEnded;
using testing::StudioRun;

TEST(SoakSteps, MinutesAndTheirLengthAreReadAndTheMinuteLineTellsEachState) {
    struct Minutes {
        const char* value;
        int minutes;
    };
    for (const Minutes& one : {Minutes{"0", 1}, Minutes{"abc", 1}, Minutes{"-3", 1}, Minutes{"3", 3}}) {
        EXPECT_EQ(soakMinutes(QString::fromLatin1(one.value)), one.minutes) << one.value;
    }
    struct Length {
        QByteArray given;
        int ms;
    };
    for (const Length& one : {Length{"", 60000}, Length{"0", 60000}, Length{"x", 60000}, Length{"2500", 2500}}) {
        EXPECT_EQ(soakMinuteMs(one.given), one.ms) << one.given.constData();
    }
    EXPECT_EQ(soakMinuteLine(1, 2, QByteArray(), "  "), "soak 1/2 min live: null clock: null");
    EXPECT_EQ(soakMinuteLine(2, 2, "{\"state\":\"live\"}", "{\"ticks\":5}"),
              "soak 2/2 min live: {\"state\":\"live\"} clock: {\"ticks\":5}");
}

const char* const kSoakLogin = R"({"access_token":"soak-access-1","refresh_token":"soak-refresh-1","user":{"username":"tess"}})";

TEST(SoakRuns, ItGoesLiveToTheRelayTellsEachMinuteAndStopsAtTheLast) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(testing::writeFile(studio.scratch("login"), "tess\nsoak-password\n"));
    testing::RelayCertificate certificate(studio.scratch("relay").toStdString());
    ASSERT_TRUE(certificate.ok()) << "openssl could not make the relay's certificate";
    TestRelay relay(certificate.file("relay.pem"), certificate.file("relay.key"), TestRelay::Script{});
    testing::ServiceStandIn service;
    service.setRoutes(QJsonObject{{"POST /api/auth/login", testing::answers(200, QString::fromLatin1(kSoakLogin))}});
    ASSERT_TRUE(studio.edit("Small canvas", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        return QJsonArray{QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", 640}, {"h", 360}}};
    }));
    QProcessEnvironment env = studio.environment();
    service.aim(env);
    env.remove("TANDRA_PREVIEW");
    env.insert("TANDRA_TEST_CREDENTIALS", studio.scratch("login"));
    env.insert("TANDRA_TEST_QUILLET_INGEST",
               QStringLiteral("https://127.0.0.1:%1/live/soak-secret-path %2").arg(relay.port()).arg(QString::fromStdString(certificate.pin())));
    // Two short minutes; the stream is started at 1.5 s, long before the last one ends.
    env.insert("TANDRA_TEST_SOAK_MINUTE_MS", "9000");
    // A second of moving picture and tone, looped by the soak's media layer.
    const QString motion = studio.scratch("motion.mkv");
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=320x180:rate=30:duration=1 -f lavfi -i "
                           "sine=frequency=440:duration=1 -c:v libx264 -c:a aac '" + motion.toStdString() + "'")
                              .c_str()),
              0);
    const StudioEnded ended =
        studio.run({"--soak-orbisk", "2", "--soak-media", motion, "--snapshot", studio.scratch("soak.png")}, env);
    const std::string all = ended.output.toStdString();
    ASSERT_TRUE(ended.finished) << all;
    EXPECT_EQ(ended.code, 0) << all;
    const QRegularExpression minute("(?m)^soak (\\d)/2 min live: (.+) clock: (\\{.*\\})$");
    QStringList minutes;
    QString lastLive;
    for (auto it = minute.globalMatch(ended.output); it.hasNext();) {
        const QRegularExpressionMatch one = it.next();
        minutes << one.captured(1);
        lastLive = one.captured(2);
    }
    EXPECT_EQ(minutes, (QStringList{"1", "2"})) << all;
    EXPECT_TRUE(lastLive.contains("\"protocol\":\"quillet\"")) << all;
    const qsizetype stopped = ended.output.indexOf(QRegularExpression("(?m)^soak: stopped \\{"));
    EXPECT_GT(stopped, ended.output.indexOf("soak 2/2 min")) << all;
    EXPECT_TRUE(relay.seen().session) << "the relay's session never came up";
    bool signedIn = false;
    for (const QJsonObject& request : service.requests()) {
        signedIn = signedIn || request.value("path").toString() == "/api/auth/login";
    }
    EXPECT_TRUE(signedIn) << "the soak never signed in";
    for (const char* secret : {"soak-password", "soak-access-1", "soak-refresh-1", "soak-secret-path"}) {
        EXPECT_FALSE(ended.output.contains(QLatin1String(secret))) << secret << "\n" << all;
    }

    QJsonObject media;
    studio.edit("Nothing", [&media](const StateReaders& state) {
        for (const QJsonValue& source : state.collection().value("sources").toArray()) {
            if (source.toObject().value("name").toString() == "Motion") {
                media = source.toObject();
            }
        }
        return QJsonArray{};
    });
    EXPECT_EQ(media.value("type_id").toString(), "tandra.media") << all;
    const QJsonObject values = media.value("props").toObject().value("values").toObject();
    EXPECT_EQ(values.value("file").toObject().value("v").toString(), motion) << QJsonDocument(media).toJson().toStdString();
    EXPECT_TRUE(values.value("loop").toObject().value("v").toBool()) << QJsonDocument(media).toJson().toStdString();

    QProcessEnvironment without = studio.environment();
    without.remove("TANDRA_TEST_HOOKS");
    const StudioEnded refused = studio.run({"--soak-orbisk", "1", "--snapshot", studio.scratch("soak.png")}, without);
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains("soak ")) << refused.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
