#pragma once
// "--plugin-runtime-check ID": the offer of a plug-in's runtime worked through as a user would on
// a real machine: the core's hardware check must name a runtime not yet installed, the terms must
// show a tab per licence with its text, "Accept and download" must start a download whose
// progress is seen, the window must end saying the runtime is installed, and the core must then
// hold a receipt of its files. Pictures go to "--plugin-runtime-shots"; one line reports, and the
// run ends with 0 (passed) or 7 (failed).

#include <QJsonObject>
#include <QString>

#include <functional>
#include <vector>

#include "library/gallery_window/runtime_offer.h"
#include "selftest/registry.h"

class QDialog;
class QObject;
class QWidget;

namespace tandra::selftest {

// The runtime's requests to the core, the request as compact JSON and the answer read as an
// object ({} for none or for text that is no object).
QJsonObject askPluginRuntime(const QJsonObject& request);
// The first visible top-level window named "PluginRuntime", when it is a dialog.
QDialog* findPluginRuntimeDialog();

struct RuntimeCheck {
    QObject* owner = nullptr;   // the timers' owner
    QWidget* parent = nullptr;  // the offer's parent
    QString pluginId;
    QString shots;  // the pictures' folder; none: no pictures
    std::function<QJsonObject(const QJsonObject&)> ask;
    pluginruntime::RuntimeServices services;
    // Milliseconds since the watch started; the check gives up after ten minutes.
    std::function<qint64()> elapsed;
    // How the run ends; none: the event loop returns the code.
    std::function<void(int code)> end;
};
// Asks the core, offers the runtime and watches the offer; the report line and the run's end
// come from the event loop.
void startRuntimeCheck(const RuntimeCheck& check);

std::vector<HookRow> pluginRuntimeHooks();

}  // namespace tandra::selftest
