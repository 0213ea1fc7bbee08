#include "selftest/hooks/live/go_live_whip_hook.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/live/live_control.h"
#include "window/live/live_recovery.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kWhipGoLiveAtMs = 900;
constexpr int kWhipLeastWaitMs = 3000;

void goLiveWhip(MainWindow* main, const QString& address) {
    if (main != nullptr && main->live() != nullptr) {
        main->live()->startLive(whipGoLiveDestinations(address), {});
    }
}

// The status, the picture, then the stream's end; the picture decides the exit code.
int whipReportStep(MainWindow* main, const QString& picturePath) {
    TandraCore* core = main != nullptr ? main->coreClient().handle() : nullptr;
    reportLine(whipLiveLine(core != nullptr ? takeCoreString(core_live_status(core)) : QByteArray()));
    const int code = pictureOf(main, picturePath);
    if (core != nullptr && main->renderer() != nullptr) {
        takeCoreString(core_live_stop(core));
    }
    return code;
}

}  // namespace

QJsonArray whipGoLiveDestinations(const QString& address) {
    return liverecovery::keepStreamInfo(
        QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("whip")}, {QStringLiteral("url"), address}}});
}

int whipReportAtMs(const QStringList& arguments) {
    return std::max(kWhipLeastWaitMs, numberIn(switchValue(arguments, QStringLiteral("--wait")))) + kWhipGoLiveAtMs;
}

QString whipLiveLine(const QByteArray& status) {
    const QByteArray text = status.trimmed();
    return QStringLiteral("live: ") + (text.isEmpty() ? QStringLiteral("null") : QString::fromUtf8(text));
}

HookRow goLiveWhipHook() {
    HookRow row;
    row.name = QStringLiteral("--go-live");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.needsValue = true;
    // It sends the program to the address it is given.
    row.needsTestHooks = true;
    row.editsCollection = true;
    row.exitCodes = {0, 2, 3};
    row.arm = [](HookFrame& frame, const QString& address) {
        QPointer<MainWindow> main = frame.main;
        if (main == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(3); });
            return;
        }
        main->show();
        QTimer::singleShot(kWhipGoLiveAtMs, main, [main, address] { goLiveWhip(main, address); });
        QTimer::singleShot(whipReportAtMs(frame.arguments), qApp,
                           [main, path = frame.picturePath] { endRun(whipReportStep(main, path)); });
    };
    return row;
}

}  // namespace tandra::selftest
