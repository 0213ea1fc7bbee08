#include <QJsonDocument>

#include "diagnostics/single_instance.h"
#include "diagnostics/updates/update_controller.h"
#include "diagnostics/updates/updater_calls.h"
#include "ffi/tandra_core.h"
#include "settings/reveal.h"

namespace tandra {
namespace {

// The answer's object; the core's text is released.
QJsonObject takeAnswer(char* text) {
    QJsonObject answer = updaterAnswerObject(text);
    if (text != nullptr) {
        core_free_string(text);
    }
    return answer;
}

}  // namespace

QJsonObject updaterAnswerObject(const char* text) {
    const QJsonDocument document =
        QJsonDocument::fromJson(text != nullptr ? QByteArray(text) : QByteArrayLiteral("{}"));
    return document.isObject() ? document.object() : QJsonObject();
}

UpdaterCalls coreUpdaterCalls() {
    UpdaterCalls calls;
    calls.configure = [](const QByteArray& configuration) {
        return takeAnswer(core_update_configure(configuration.constData()));
    };
    calls.request = [](const char* op) { return takeAnswer(core_update_request(op, "")); };
    calls.account = [] { return takeAnswer(core_connect_request(R"({"op":"me"})")); };
    calls.startDetached = [](const QString& program) { return single::startReplacement(program); };
    calls.reveal = [](const QString& path) { (void)revealPath(path); };
    calls.quit = [] { UpdateController::beginUpdateQuit(); };
    return calls;
}

}  // namespace tandra
