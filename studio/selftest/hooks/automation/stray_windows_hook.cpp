#include "selftest/hooks/automation/stray_windows_hook.h"

#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "automation/detect/detector_editor.h"
#include "chat/raids/raid_dialog.h"
#include "core/core_client.h"
#include "diagnostics/window_trace.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kStrayCheckAfterMs = 800;
constexpr int kStrayNotSelected = 4;
constexpr int kStrayShown = 8;

struct StrayStages {
    QStringList notes;

    // Serves events for the stage's time, then notes the count reached.
    void stage(const char* name, int ms) {
        pumpFor(ms);
        notes.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(WindowTrace::instance().strayCount));
    }
};

// Builds the window, notes the stage, shows it, notes again, and closes and deletes it.
void buildAndShow(StrayStages& stages, QWidget* window, const char* built, const char* shown) {
    const QPointer<QWidget> kept(window);
    stages.stage(built, 100);
    if (kept) {
        kept->show();
    }
    stages.stage(shown, 300);
    if (kept) {
        kept->close();
        delete kept.data();
    }
}

void strayWindowCheck(MainWindow* main, CoreClient* client) {
    WindowTrace::instance().strayCount = 0;
    StrayStages stages;
    const QString name = uniqueName(client->readers(), QStringLiteral("Camera"));
    const QJsonArray commands =
        newSourceValues(*client, QStringLiteral("tandra.camera"), name,
                        {{"device", typedText(QStringLiteral("Stray check camera"))}}, false, {});
    client->transact(QStringLiteral("Add camera"), commands);
    stages.stage("camera-added", 300);
    if (!main->selectLayerNamed(name)) {
        qWarning().noquote() << "stray-windows: FAIL couldn't select" << name;
        endRun(kStrayNotSelected);
        return;
    }
    stages.stage("camera-inspector", 1200);
    const QJsonObject words{{"name", "Words"}, {"reference", QJsonObject{{"kind", "words"}, {"text", "Victory"}}}};
    for (const QJsonObject& detector : {QJsonObject{}, words}) {
        buildAndShow(stages, new DetectorEditor(*client, {}, detector, main), "detector-built", "detector-shown");
    }
    for (const chat::RaidDialog::Mode mode : {chat::RaidDialog::Mode::EndStream, chat::RaidDialog::Mode::Live}) {
        buildAndShow(stages, new chat::RaidDialog(mode, {}, main, QString()), "raid-built", "raid-shown");
    }
    qInfo().noquote() << "stray-windows:" << stages.notes.join(QStringLiteral(", "));
    const int shown = WindowTrace::instance().strayCount;
    std::printf("stray-windows: %s (%d shown)\n", shown != 0 ? "FAIL" : "ok", shown);
    std::fflush(stdout);
    endRun(shown != 0 ? kStrayShown : 0);
}

}  // namespace

HookRow strayWindowsHook() {
    HookRow row;
    row.name = QStringLiteral("--stray-window-check");
    row.run = RunKind::Picture;
    // It adds a camera to the collection of the run, never to the user's own.
    row.editsCollection = true;
    row.exitCodes = {0, kStrayNotSelected, kStrayShown};
    row.arm = [](HookFrame& frame, const QString&) {
        if (frame.main == nullptr || frame.client == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(kStrayNotSelected); });
            return;
        }
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        main->show();
        QTimer::singleShot(kStrayCheckAfterMs, main, [main, client] { strayWindowCheck(main, client); });
    };
    return row;
}

}  // namespace tandra::selftest
