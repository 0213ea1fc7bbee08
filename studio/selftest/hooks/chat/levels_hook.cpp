#include "selftest/hooks/chat/levels_hook.h"

#include <QApplication>
#include <QTimer>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

void writeLevels(const CoreClient* client) {
    char* levels = client != nullptr ? core_audio_levels(client->handle()) : nullptr;
    const QString text = levels != nullptr ? QString::fromUtf8(levels) : QStringLiteral("null");
    core_free_string(levels);
    qInfo().noquote() << QStringLiteral("levels:") << text;
    endRun(0);
}

}  // namespace

HookRow levelsHook() {
    HookRow row;
    row.name = QStringLiteral("--levels-after");
    row.value = ValueKind::Number;
    row.run = RunKind::Normal;
    row.exitCodes = {0};
    row.arm = [](HookFrame& frame, const QString& value) {
        const int afterMs = qMax(0, value.toInt());
        QObject* context = frame.app != nullptr ? static_cast<QObject*>(frame.app) : frame.window;
        CoreClient* client = frame.client;
        QTimer::singleShot(afterMs, context, [client] { writeLevels(client); });
    };
    return row;
}

}  // namespace tandra::selftest
