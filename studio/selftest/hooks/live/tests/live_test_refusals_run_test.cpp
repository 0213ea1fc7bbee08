// The live test's refusals: its sounding count, status line and source lookup, and the real
// program under an X server ending each early failure (no test hooks, no login, a login the
// service's stand-in refuses, a canvas size refused, a tone that never sounds) with its own code
// and line, before anything goes live.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <vector>

#include "selftest/hooks/live/live_test_hook.h"
#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/hooks/live/tests/service_stand_in.h"
#include "selftest/hooks/live/tests/live_test_lines.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::liveTestLineAt;
using testing::StudioEnded;
using testing::StudioRun;

const char* const kLiveTestTessLogin =
    R"({"access_token":"access-secret-7","refresh_token":"refresh-secret-7","user":{"username":"tess"}})";

TEST(LiveTestLines, SoundingMetersStatusMembersAndSourceNames) {
    const QJsonArray levels{
        QJsonObject{{"source", "a"}, {"peak_db", QJsonArray{-59.9, -80.0}}},
        QJsonObject{{"source", "b"}, {"peak_db", QJsonArray{-60.0}}},
        QJsonObject{{"source", "c"}, {"peak_db", QJsonArray{}}},
        QJsonObject{{"source", "d"}},
        QJsonObject{{"source", "e"}, {"peak_db", QJsonArray{-3.0, -3.0}}},
    };
    // Exactly -60 dB, an empty list and a missing one don't count as sounding.
    EXPECT_EQ(soundingMeters(levels), 2);
    EXPECT_EQ(soundingMeters(QJsonArray{}), 0);

    // The line keeps its own order of members, whatever order the status has, and leaves out the rest.
    const QString shown = liveTestStatusLine(QJsonObject{{"state", "live"},
                                                         {"canvases", QJsonArray{}},
                                                         {"encoder_note", "fine"},
                                                         {"ingest", "127.0.0.1"},
                                                         {"bytes", 5},
                                                         {"note", QJsonValue::Null}});
    EXPECT_EQ(shown, R"({"state":"live","bytes":5,"ingest":"127.0.0.1","note":null,"encoder_note":"fine"})");
    EXPECT_EQ(liveTestStatusLine(QJsonObject{}), "{}");

    const QJsonArray sources{QJsonObject{{"id", "s1"}, {"name", "Sound 1"}}, QJsonObject{{"id", "s2"}, {"name", "sound 2"}},
                             QJsonObject{{"id", "s3"}, {"name", "Sound 2"}}};
    EXPECT_EQ(sourceNamed(sources, "Sound 2"), "s3");
    EXPECT_EQ(sourceNamed(sources, "Sound"), "");
}

struct EarlyFailure {
    const char* label;
    bool hooks;
    const char* credentials;  // a scratch file; null: the variable unset
    int loginStatus;
    QStringList extra;
    int code;
    QString line;
};

// Each case is one run of the program against the service's stand-in; none may go live.
void runEarlyFailures(StudioRun& studio, const std::vector<EarlyFailure>& cases) {
    ASSERT_TRUE(testing::writeFile(studio.scratch("login"), " tess \nsecret-password\n"));
    ASSERT_TRUE(testing::writeFile(studio.scratch("half-login"), "tess\n"));
    testing::ServiceStandIn service;
    for (const EarlyFailure& run : cases) {
        SCOPED_TRACE(run.label);
        service.setRoutes(QJsonObject{{"POST /api/auth/login", testing::answers(run.loginStatus, run.loginStatus == 200
                                                                                                     ? QString::fromLatin1(kLiveTestTessLogin)
                                                                                                     : QStringLiteral(R"({"message":"no"})"))}});
        QProcessEnvironment env = studio.environment();
        service.aim(env);
        if (!run.hooks) {
            env.remove("TANDRA_TEST_HOOKS");
        }
        env.remove("TANDRA_TEST_CREDENTIALS");
        if (run.credentials != nullptr) {
            env.insert("TANDRA_TEST_CREDENTIALS", studio.scratch(run.credentials));
        }
        QStringList arguments{"--live-test", "quillet"};
        arguments.append(run.extra);
        const StudioEnded ended = studio.run(arguments, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, run.code) << ended.output.toStdString();
        const QStringList lines = ended.output.split('\n');
        if (run.hooks) {
            EXPECT_GE(liveTestLineAt(lines, run.line), 0) << ended.output.toStdString();
        } else {
            EXPECT_TRUE(ended.output.contains(run.line)) << ended.output.toStdString();
        }
        EXPECT_LT(liveTestLineAt(lines, QStringLiteral("go live: .*")), 0) << ended.output.toStdString();
        for (const char* secret : {"secret-password", "access-secret-7", "refresh-secret-7"}) {
            EXPECT_FALSE(ended.output.contains(QLatin1String(secret))) << ended.output.toStdString();
        }
    }
}

TEST(LiveTestRuns, WithoutTestHooksOrALoginNothingGoesLive) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    runEarlyFailures(studio, {
        {"no test hooks", false, "login", 200, {}, 2, QStringLiteral("live-test: needs TANDRA_TEST_HOOKS")},
        {"no login", true, nullptr, 200, {}, 10, QStringLiteral("no credentials \\(TANDRA_TEST_CREDENTIALS\\)")},
        {"half a login", true, "half-login", 200, {}, 10, QStringLiteral("no credentials \\(TANDRA_TEST_CREDENTIALS\\)")},
        {"login refused", true, "login", 401, {}, 11, QStringLiteral("sign-in didn't finish: rejected: .+")},
    });
}

TEST(LiveTestRuns, ARefusedCanvasOrASilentToneEndsTheRunBeforeGoingLive) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    runEarlyFailures(studio, {
        {"canvas of one number", true, "login", 200, {"--live-canvas", "640"}, 14, QStringLiteral("couldn't size the canvas")},
        {"canvas refused", true, "login", 200, {"--live-canvas", "0x0"}, 14, QStringLiteral("couldn't size the canvas")},
        // A tone whose file isn't there never sounds: nothing goes live.
        {"silent tone", true, "login", 200, {"--live-tones", studio.scratch("missing.wav"), "--live-seconds", "600"}, 13,
         QStringLiteral("not every tone is sounding: not going live")},
    });
}

}  // namespace
}  // namespace tandra::selftest
