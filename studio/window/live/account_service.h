#pragma once
// The Orbisk account as the window reaches it: open it once with the API base, read its state,
// sign in with a password, finish a sign-in with a second factor, sign out. The account belongs
// to the process, not to a collection, so these take no core handle. Each is a plain function
// so that tests can hand the window a scripted account; `coreService` gives the core's own
// entries.
// Sign-in, code and sign-out wait on the network: call them off the GUI thread.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace tandra::account {

struct Service {
    // The status object: "restoring", "signed_in", "signed_out_at", "signed_out_reason",
    // "store_error", "username".
    std::function<QJsonObject(const QByteArray& apiBase)> open{};
    std::function<QJsonObject()> status{};
    // {"done": true, "username"}, {"second_factor": {"challenge", "passkeys", "totp"}}, or
    // {"error", "kind"}.
    std::function<QJsonObject(const QString& username, const QString& password)> signIn{};
    std::function<QJsonObject(const QString& challenge, const QString& code, bool backupCode,
                              bool rememberDevice)>
        verifyCode{};
    // {"done": true} or {"error", "kind"}.
    std::function<QJsonObject()> signOut{};
    // False: there is no account to watch; the requests still answer.
    bool available = false;
};

// The core's account entries: before the open, the requests answer
// {"error": "the account isn't open"} and the status {"error": "not open", "signed_in": false}.
Service coreService();

// The account a new window takes: the core's, unless a test chose another (a scripted one, or
// none: `Service{}`, which the window never waits for); `std::nullopt` puts the core's back.
Service windowService();
void setWindowServiceForTests(std::optional<Service> service);

// The API base handed to the open: the environment's TANDRA_API, empty for the default.
QByteArray apiBase();

// The user name of a status or sign-in answer: "username" when "signed_in" (or "done") is
// true, else empty.
QString signedInName(const QJsonObject& answer);

}  // namespace tandra::account
