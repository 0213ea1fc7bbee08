#include "window/live/account_service.h"

#include <QJsonValue>

#include <cstdint>

#include "core/core_string.h"
#include "core/optional_core_entry.h"

namespace tandra::account {
namespace {

using OpenEntry = char*(const char* apiBase);
using StatusEntry = char*();
using SignInEntry = char*(const char* username, const char* password);
using VerifyEntry = char*(const char* challenge, const char* code, std::int32_t useBackupCode,
                          std::int32_t rememberDevice);
using SignOutEntry = char*();

QJsonObject notOpen() {
    return QJsonObject{{"error", "the account isn't open"}};
}

QJsonObject take(char* text) {
    return parseObject(takeCoreString(text));
}

}  // namespace

Service coreService() {
    static OpenEntry* const open = optionalCoreEntry<OpenEntry>("core_account_open");
    static StatusEntry* const status = optionalCoreEntry<StatusEntry>("core_account_status");
    static SignInEntry* const signIn = optionalCoreEntry<SignInEntry>("core_account_sign_in");
    static VerifyEntry* const verify = optionalCoreEntry<VerifyEntry>("core_account_verify_code");
    static SignOutEntry* const signOut = optionalCoreEntry<SignOutEntry>("core_account_sign_out");
    Service service;
    service.available = open && status;
    service.open = [](const QByteArray& base) {
        if (!open) {
            return QJsonObject{{"error", "not open"}, {"signed_in", false}};
        }
        return take(open(base.isEmpty() ? nullptr : base.constData()));
    };
    service.status = [] {
        return status ? take(status()) : QJsonObject{{"error", "not open"}, {"signed_in", false}};
    };
    service.signIn = [](const QString& username, const QString& password) {
        return signIn ? take(signIn(username.toUtf8().constData(), password.toUtf8().constData()))
                      : notOpen();
    };
    service.verifyCode = [](const QString& challenge, const QString& code, bool backupCode,
                            bool rememberDevice) {
        return verify ? take(verify(challenge.toUtf8().constData(), code.toUtf8().constData(),
                                    backupCode ? 1 : 0, rememberDevice ? 1 : 0))
                      : notOpen();
    };
    service.signOut = [] { return signOut ? take(signOut()) : notOpen(); };
    return service;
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
