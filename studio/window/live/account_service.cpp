#include "window/live/account_service.h"

#include <QJsonValue>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra::account {
namespace {

QJsonObject take(char* text) {
    return parseObject(takeCoreString(text));
}

}  // namespace

Service coreService() {
    Service service;
    service.available = true;
    service.open = [](const QByteArray& base) {
        return take(core_account_open(base.isEmpty() ? nullptr : base.constData()));
    };
    service.status = [] { return take(core_account_status()); };
    service.signIn = [](const QString& username, const QString& password) {
        return take(core_account_sign_in(username.toUtf8().constData(), password.toUtf8().constData()));
    };
    service.verifyCode = [](const QString& challenge, const QString& code, bool backupCode,
                            bool rememberDevice) {
        return take(core_account_verify_code(challenge.toUtf8().constData(), code.toUtf8().constData(),
                                             backupCode ? 1 : 0, rememberDevice ? 1 : 0));
    };
    service.signOut = [] { return take(core_account_sign_out()); };
    return service;
}

namespace {

std::optional<Service>& chosenForTests() {
    static std::optional<Service> chosen;
    return chosen;
}

}  // namespace

Service windowService() {
    return chosenForTests() ? *chosenForTests() : coreService();
}

void setWindowServiceForTests(std::optional<Service> service) {
    chosenForTests() = std::move(service);
}

QByteArray apiBase() {
    return qgetenv("TANDRA_API");
}

QString signedInName(const QJsonObject& answer) {
    const bool in = answer.value(QStringLiteral("signed_in")).toBool() ||
                    answer.value(QStringLiteral("done")).toBool();
    return in ? answer.value(QStringLiteral("username")).toString() : QString();
}

}  // namespace tandra::account
