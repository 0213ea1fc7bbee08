#pragma once
// What the update controller reaches outside itself, as a table of functions: the core's updater
// (configure, then requests by word), the account service's answer about the signed-in account,
// and the start of a program. The studio's table reaches the core; tests script their own.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace tandra {

struct UpdaterCalls {
    // The configuration's compact JSON; the updater's status or an {"error"} object.
    std::function<QJsonObject(const QByteArray& configuration)> configure;
    // "check", "status", "cancel", "install", "apply".
    std::function<QJsonObject(const char* op)> request;
    // The answer to {"op":"me"}; runs on a worker thread.
    std::function<QJsonObject()> account;
    // Starts the installed program detached to take this studio's place (this one stops taking
    // later launches and the new one waits for it to end); false when it couldn't start.
    std::function<bool(const QString& program)> startDetached;
    // Shows a file in the file manager.
    std::function<void(const QString& path)> reveal;
    // Quits the studio so the update can take over (`UpdateController::beginUpdateQuit`).
    std::function<void()> quit;
};

// The core's updater (`core_update_configure`, `core_update_request`), the account service
// (`core_connect_request`), the hand-over to a new studio, the file manager and the update's quit
// sequence.
UpdaterCalls coreUpdaterCalls();

// The object of an answer's JSON text: "{}" for none, an empty object for anything else.
QJsonObject updaterAnswerObject(const char* text);

}  // namespace tandra
