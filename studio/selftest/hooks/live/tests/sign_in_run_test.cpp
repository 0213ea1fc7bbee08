// The sign-in dialog's hooks in the real program under an X server, against the service's
// stand-in reached through the test hooks' road: the value's parts, a login the stand-in accepts
// (the window takes the account and the main window is pictured), one it refuses (the dialog
// stays and is pictured) and the dialog opened unfilled (nothing sent).

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>

#include "selftest/hooks/live/sign_in_hook.h"
#include "selftest/tests/studio_run.h"
#include "selftest/hooks/live/tests/service_stand_in.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(SignInParts, ColonsSplitTheValueAndEmptyPartsKeepTheirPlace) {
    const struct {
        const char* value;
        QStringList parts;
    } cases[] = {
        {"", {}},
        {"tess", {"tess"}},
        {"tess:pw", {"tess", "pw"}},
        {"tess::123456", {"tess", "", "123456"}},
        {"tess:pw:", {"tess", "pw", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(signInParts(QString::fromUtf8(c.value)), c.parts) << c.value;
    }
}

TEST(SignInRuns, AnAcceptedLoginATurnedDownOneAndTheDialogAlone) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    testing::ServiceStandIn service;
    const struct {
        const char* label;
        QStringList arguments;
        int login_status;  // 0: no login may be sent
        const char* login_body;
        bool signed_in;
    } cases[] = {
        {"accepted", {"--sign-in-test", "tess:pass-word-5"}, 200,
         R"({"access_token":"access-secret-6","refresh_token":"refresh-secret-6","user":{"username":"tess"}})", true},
        {"refused", {"--sign-in-test", "tess:pass-word-5"}, 401, R"({"message":"no"})", false},
        {"unfilled", {"--sign-in"}, 0, "", false},
    };
    QSize accepted;
    QSize refused;
    for (const auto& run : cases) {
        SCOPED_TRACE(run.label);
        const qsizetype asked_before = service.requests().size();
        service.setRoutes(QJsonObject{
            {"POST /api/auth/login", testing::answers(run.login_status == 0 ? 500 : run.login_status, QString::fromUtf8(run.login_body))}});
        QProcessEnvironment env = studio.environment();
        service.aim(env);
        const QString picture = studio.scratch(QStringLiteral("sign-in-%1.png").arg(run.label));
        const StudioEnded ended = studio.run(QStringList{"--snapshot", picture} + run.arguments, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        const QImage taken(picture);
        ASSERT_FALSE(taken.isNull()) << ended.output.toStdString();
        EXPECT_EQ(ended.output.contains(QStringLiteral("orbisk: signed in as @tess")), run.signed_in)
            << ended.output.toStdString();
        for (const char* secret : {"pass-word-5", "access-secret-6", "refresh-secret-6"}) {
            EXPECT_FALSE(ended.output.contains(QLatin1String(secret))) << ended.output.toStdString();
            EXPECT_FALSE(ended.log.contains(QLatin1String(secret))) << ended.log.toStdString();
        }

        QStringList logins;
        const QList<QJsonObject> asked = service.requests();
        for (qsizetype i = asked_before; i < asked.size(); ++i) {
            if (asked[i].value("path").toString() == QLatin1String("/api/auth/login")) {
                logins.append(asked[i].value("body").toString());
            }
        }
        if (run.login_status == 0) {
            EXPECT_TRUE(logins.empty());
            continue;
        }
        ASSERT_EQ(logins.size(), 1);
        EXPECT_TRUE(logins[0].contains(QLatin1String(R"("email":"tess")"))) << logins[0].toStdString();
        EXPECT_TRUE(logins[0].contains(QLatin1String(R"("password":"pass-word-5")"))) << logins[0].toStdString();
        (run.signed_in ? accepted : refused) = taken.size();
    }
    // Accepted, the dialog is gone and the main window is pictured; refused, the dialog itself.
    EXPECT_GT(accepted.width() * accepted.height(), refused.width() * refused.height())
        << accepted.width() << "x" << accepted.height() << " " << refused.width() << "x" << refused.height();
}

}  // namespace
}  // namespace tandra::selftest
