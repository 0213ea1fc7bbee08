#include "selftest/hooks/live/soak_hook.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/emote_picker_hook.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kSoakGoLiveAtMs = 1500;
constexpr int kSoakMinuteMs = 60000;
constexpr int kSoakEndAfterStopMs = 3000;

QString textOrNull(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("null") : QString::fromUtf8(trimmed);
}

// The service takes its streams over Quillet only: a record without the protocol would be refused.
void goLiveToService(MainWindow* main) {
    if (main != nullptr && main->live() != nullptr) {
        main->live()->startLive(
            QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("orbisk")}, {QStringLiteral("protocol"), QStringLiteral("quillet")}}},
            {});
    }
}

void addSoakMedia(CoreClient& client, const QString& file) {
    addPlacedLayer(client, QStringLiteral("soak media"), QStringLiteral("tandra.media"), QStringLiteral("Motion"),
                   QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", file}}}, {"loop", QJsonObject{{"t", "bool"}, {"v", true}}}},
                   QJsonObject());
}

void soakMinuteTick(QPointer<MainWindow> main, QTimer* timer, const std::shared_ptr<int>& done, int planned) {
    ++*done;
    TandraCore* core = main != nullptr ? main->coreClient().handle() : nullptr;
    TandraRenderer* renderer = main != nullptr ? main->renderer() : nullptr;
    reportLine(soakMinuteLine(*done, planned, core != nullptr ? takeCoreString(core_live_status(core)) : QByteArray(),
                              renderer != nullptr ? takeCoreString(core_renderer_stats(renderer)) : QByteArray()));
    if (*done < planned) {
        return;
    }
    timer->stop();
    if (core != nullptr && renderer != nullptr) {
        reportLine(QStringLiteral("soak: stopped ") + textOrNull(takeCoreString(core_live_stop(core))));
    }
    QTimer::singleShot(kSoakEndAfterStopMs, qApp, [] { endRun(0); });
}

}  // namespace

int soakMinutes(const QString& value) {
    return std::max(1, numberIn(value));
}

int soakMinuteMs(const QByteArray& given) {
    bool ok = false;
    const int ms = given.trimmed().toInt(&ok);
    return ok && ms >= 1 ? ms : kSoakMinuteMs;
}

QString soakMinuteLine(int done, int planned, const QByteArray& status, const QByteArray& clock) {
    return QStringLiteral("soak %1/%2 min live: %3 clock: %4").arg(done).arg(planned).arg(textOrNull(status), textOrNull(clock));
}

HookRow soakOrbiskHook() {
    HookRow row;
    row.name = QStringLiteral("--soak-orbisk");
    row.value = ValueKind::Number;
    row.run = RunKind::Picture;
    row.needsValue = true;
    // It goes live to the streaming service for as long as it is told.
    row.needsTestHooks = true;
    row.editsCollection = true;
    row.exitCodes = {0, 2};
    row.arm = [](HookFrame& frame, const QString& value) {
        QPointer<MainWindow> main = frame.main;
        if (main == nullptr || frame.client == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(3); });
            return;
        }
        main->show();
        signInTestAccount();
        if (const QString media = switchValue(frame.arguments, QStringLiteral("--soak-media")); !media.isEmpty()) {
            addSoakMedia(*frame.client, media);
        }
        QTimer::singleShot(kSoakGoLiveAtMs, main, [main] { goLiveToService(main); });
        auto* minute = new QTimer(frame.app);
        auto done = std::make_shared<int>(0);
        const int planned = soakMinutes(value);
        QObject::connect(minute, &QTimer::timeout, minute, [main, minute, done, planned] { soakMinuteTick(main, minute, done, planned); });
        minute->start(soakMinuteMs(qgetenv("TANDRA_TEST_SOAK_MINUTE_MS")));
    };
    return row;
}

}  // namespace tandra::selftest
