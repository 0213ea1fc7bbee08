// The follow test: the record's text taken from the stream-info answer, the poll that prints the
// first record at once and afterwards only a change, and the hook run as the real program under an
// X server: 10 without a login, 11 when the service can't be reached or refuses the login, and a
// real sign-in at the service's stand-in, reached through the test hooks' road.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include "ffi/tandra_core.h"
#include "selftest/hooks/live/tests/service_stand_in.h"
#include "selftest/hooks/chat/follow_test_hook.h"
#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QStringList followLines;

void keepFollowLine(QtMsgType, const QMessageLogContext&, const QString& line) {
    followLines.append(line);
}

// "follow-test <UTC time with milliseconds> <message>", the message given as a pattern; the
// program's own output puts its level first.
QRegularExpression followLine(const QString& message) {
    return QRegularExpression(QStringLiteral("^(?:\\[info\\] )?follow-test \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z ") + message +
                              QStringLiteral("$"));
}

TEST(FollowRecordText, TitleAndCategoryNameOrEmptyParts) {
    const struct {
        const char* answer;
        const char* text;
    } cases[] = {
        {R"({"changes":1,"record":{"title":"Day 2","category":{"id":"7","name":"Hades II"}},"seq":3})",
         "Day 2 | Hades II"},
        {R"({"record":{"title":"Only a title"}})", "Only a title | "},
        {R"({"record":{"category":{"name":"Just chatting"}}})", " | Just chatting"},
        {R"({"record":{"title":"Odd","category":"Hades II"}})", "Odd | "},
        {R"({"error":"Orbisk isn't set up yet"})", " | "},
        {"not json", " | "},
        {"", " | "},
    };
    for (const auto& given : cases) {
        EXPECT_EQ(followRecordText(QByteArray(given.answer)), QString::fromUtf8(given.text)) << given.answer;
    }
}

TEST(FollowRecordTick, TheFirstRecordIsPrintedAtOnceThenOnlyAChange) {
    followLines.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepFollowLine);
    QString last;
    followRecordTick(last);
    const QString first = last;
    followRecordTick(last);
    followRecordTick(last);
    last = QStringLiteral("an earlier text");
    followRecordTick(last);
    qInstallMessageHandler(before);

    ASSERT_EQ(followLines.size(), 2) << followLines.join('\n').toStdString();
    const QRegularExpression line = followLine(QStringLiteral("record: (.*) ; text layer: (.*)"));
    for (const QString& printed : followLines) {
        const QRegularExpressionMatch match = line.match(printed);
        ASSERT_TRUE(match.hasMatch()) << printed.toStdString();
        EXPECT_EQ(match.captured(1), first);
    }
    EXPECT_TRUE(first.contains(QStringLiteral(" | "))) << first.toStdString();
}

TEST(FollowTestRuns, WithoutALoginOrAServiceTheRunEndsWithItsCode) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(testing::writeFile(studio.scratch("login"), "  tess \nsecret-password\n"));
    ASSERT_TRUE(testing::writeFile(studio.scratch("half-login"), "tess\n"));
    const struct {
        const char* credentials;  // a scratch file's name; null: the variable unset
        int code;
        QString line;
    } cases[] = {
        {nullptr, 10, QStringLiteral("no credentials \\(TANDRA_TEST_CREDENTIALS\\)")},
        {"half-login", 10, QStringLiteral("no credentials \\(TANDRA_TEST_CREDENTIALS\\)")},
        // Nothing listens on the discard port: the service is out of reach.
        {"login", 11, QStringLiteral("sign-in didn't finish: network")},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.credentials != nullptr ? run.credentials : "(unset)");
        QProcessEnvironment env = studio.environment();
        env.remove("TANDRA_TEST_CREDENTIALS");
        if (run.credentials != nullptr) {
            env.insert("TANDRA_TEST_CREDENTIALS", studio.scratch(run.credentials));
        }
        env.insert("TANDRA_API", "https://127.0.0.1:9/api");
        const StudioEnded ended = studio.run({"--follow-test", "--follow-seconds", "600"}, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, run.code) << ended.output.toStdString();
        const QStringList lines = ended.output.split('\n');
        const QRegularExpression expected = followLine(run.line);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return expected.match(l).hasMatch(); }))
            << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains(QStringLiteral("signed in as"))) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains(QStringLiteral("secret-password"))) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains(QStringLiteral("record:"))) << ended.output.toStdString();
    }
}

TEST(FollowTestRuns, TheTestAccountSignsInAtTheServiceStandInOrIsRefused) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(testing::writeFile(studio.scratch("login"), "  tess \nsecret-password\n"));
    testing::ServiceStandIn service;
    const QString stream_info = R"({"title":"Day 2","categorySlug":"hades-ii","categoryName":"Hades II"})";
    const struct {
        const char* label;
        int login_status;
        QString login_body;
        int code;
        QString line;
    } cases[] = {
        {"accepted", 200,
         R"({"access_token":"access-secret-5","refresh_token":"refresh-secret-5","user":{"username":"tess"}})", 0,
         QStringLiteral("signed in as @tess")},
        {"refused", 401, R"({"message":"no"})", 11, QStringLiteral("sign-in didn't finish: rejected")},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.label);
        const qsizetype asked_before = service.requests().size();
        service.setRoutes(QJsonObject{{"POST /api/auth/login", testing::answers(run.login_status, run.login_body)},
                                      {"GET /api/users/me/stream-info", testing::answers(200, stream_info)},
                                      {"GET /api/users/me/stream-info/events", testing::answers(200, QStringLiteral("sse:|hold"))}});
        QProcessEnvironment env = studio.environment();
        service.aim(env);
        env.insert("TANDRA_TEST_CREDENTIALS", studio.scratch("login"));
        const StudioEnded ended = studio.run({"--follow-test", "--follow-seconds", "1"}, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, run.code) << ended.output.toStdString();
        const QStringList lines = ended.output.split('\n');
        const QRegularExpression expected = followLine(run.line);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return expected.match(l).hasMatch(); }))
            << ended.output.toStdString();
        // A signed-in run prints the record at its first poll, before its end.
        EXPECT_EQ(ended.output.contains(QStringLiteral("record:")), run.code == 0) << ended.output.toStdString();
        for (const char* secret : {"secret-password", "access-secret-5", "refresh-secret-5"}) {
            EXPECT_FALSE(ended.output.contains(QLatin1String(secret))) << ended.output.toStdString();
        }

        // The login reached the stand-in, with the trimmed name.
        const QList<QJsonObject> asked = service.requests();
        ASSERT_GT(asked.size(), asked_before);
        const QJsonObject login = asked.at(asked_before);
        EXPECT_EQ(login.value("method").toString() + " " + login.value("path").toString(), QStringLiteral("POST /api/auth/login"));
        EXPECT_TRUE(login.value("body").toString().contains(QLatin1String(R"("email":"tess")"))) << login.value("body").toString().toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
