#include "selftest/hooks/chat/follow_test_hook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

#include "ffi/tandra_core.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/emote_picker_hook.h"

namespace tandra::selftest {
namespace {

constexpr int kFollowPollMs = 20;
constexpr int kDefaultFollowSeconds = 60;
constexpr int kNoCredentialsCode = 10;
constexpr int kSignInUnfinishedCode = 11;

// The core's answer as bytes, released at once.
QByteArray takeAnswer(char* answer) {
    QByteArray bytes = answer != nullptr ? QByteArray(answer) : QByteArray();
    core_free_string(answer);
    return bytes;
}

void armFollowTest(HookFrame& frame, const QString&) {
    QCoreApplication* application = frame.app != nullptr ? frame.app : QCoreApplication::instance();
    const int signedIn = signInFollowAccount();
    if (signedIn != 0) {
        // The loop has not started yet: the run ends on its first turn.
        QTimer::singleShot(0, application, [signedIn] { endRun(signedIn); });
        return;
    }
    auto* poll = new QTimer(application);
    poll->setInterval(kFollowPollMs);
    auto last = std::make_shared<QString>();
    QObject::connect(poll, &QTimer::timeout, poll, [last] { followRecordTick(*last); });
    poll->start();
    const QString given = switchValue(frame.arguments, QStringLiteral("--follow-seconds"));
    const int seconds = given.isEmpty() ? kDefaultFollowSeconds : switchNumber(frame.arguments, QStringLiteral("--follow-seconds"));
    QTimer::singleShot(qMax(0, seconds) * 1000, application, [poll] {
        poll->stop();
        endRun(0);
    });
}

}  // namespace

void followTestLog(const QString& message) {
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    qInfo().noquote() << QStringLiteral("follow-test %1 %2").arg(now, message);
}

QString followRecordText(const QByteArray& answer) {
    const QJsonObject record = QJsonDocument::fromJson(answer).object().value(QStringLiteral("record")).toObject();
    const QString category = record.value(QStringLiteral("category")).toObject().value(QStringLiteral("name")).toString();
    return record.value(QStringLiteral("title")).toString() + QStringLiteral(" | ") + category;
}

void followRecordTick(QString& last) {
    const QString text = followRecordText(takeAnswer(core_stream_info_request("record", "0")));
    if (text == last) {
        return;
    }
    last = text;
    const QString layer = QString::fromUtf8(takeAnswer(core_text_expand("{title} | {category}")));
    followTestLog(QStringLiteral("record: %1 ; text layer: %2").arg(text, layer));
}

int signInFollowAccount() {
    const QStringList login = testCredentials(QString::fromLocal8Bit(qgetenv("TANDRA_TEST_CREDENTIALS")));
    if (login.size() < 2) {
        followTestLog(QStringLiteral("no credentials (TANDRA_TEST_CREDENTIALS)"));
        return kNoCredentialsCode;
    }
    const QByteArray api = qgetenv("TANDRA_API");
    takeAnswer(core_account_open(api.isEmpty() ? nullptr : api.constData()));
    const QJsonObject answer =
        QJsonDocument::fromJson(takeAnswer(core_account_sign_in(login.at(0).toUtf8().constData(),
                                                                login.at(1).toUtf8().constData())))
            .object();
    if (!answer.value(QStringLiteral("done")).toBool()) {
        followTestLog(QStringLiteral("sign-in didn't finish: %1").arg(answer.value(QStringLiteral("kind")).toString()));
        return kSignInUnfinishedCode;
    }
    followTestLog(QStringLiteral("signed in as @%1").arg(answer.value(QStringLiteral("username")).toString()));
    return 0;
}

HookRow followTestHook() {
    HookRow row;
    row.name = QStringLiteral("--follow-test");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.exitCodes = {0, kNoCredentialsCode, kSignInUnfinishedCode};
    row.arm = armFollowTest;
    return row;
}

}  // namespace tandra::selftest
