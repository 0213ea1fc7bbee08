#include "selftest/hooks/chat/chat_inject_hook.h"

#include <QFile>
#include <QTimer>
#include <QWidget>

#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_core_calls.h"

namespace tandra::selftest {
namespace {

constexpr int kFirstLineAfterMs = 1200;

}  // namespace

QList<DueLine> injectionSchedule(const QByteArray& text, int everyMs) {
    QList<DueLine> due;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.trimmed().isEmpty()) {
            due.append({kFirstLineAfterMs + static_cast<int>(due.size()) * everyMs, line});
        }
    }
    return due;
}

HookRow chatInjectHook() {
    HookRow row;
    row.name = QStringLiteral("--chat-inject");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.combinable = true;
    row.arm = [](HookFrame& frame, const QString& path) {
        const int everyMs = qMax(0, switchValue(frame.arguments, QStringLiteral("--chat-inject-every")).toInt());
        QFile file(path);
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QList<DueLine> due = injectionSchedule(text, everyMs);
        if (frame.window != nullptr) {
            for (const DueLine& line : due) {
                QTimer::singleShot(line.dueMs, frame.window,
                                   [copy = line.line] { injectChat(copy); });
            }
        }
        qInfo().noquote() << QStringLiteral("chat-inject:") << due.size() << QStringLiteral("rows, every") << everyMs
                          << QStringLiteral("ms");
    };
    return row;
}

}  // namespace tandra::selftest
