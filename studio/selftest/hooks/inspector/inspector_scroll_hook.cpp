#include "selftest/hooks/inspector/inspector_scroll_hook.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tandra::selftest {
namespace {

constexpr int kScrollAfterMs = 1200;

}  // namespace

void restoreInspectorScroll(QWidget& window, int position) {
    if (auto* area = window.findChild<QScrollArea*>(QStringLiteral("InspectorScroll"))) {
        area->verticalScrollBar()->setValue(position);
    }
}

HookRow inspectorScrollHook() {
    HookRow row;
    row.name = QStringLiteral("--inspector-scroll");
    row.value = ValueKind::Number;
    row.run = RunKind::Normal;
    row.combinable = true;
    row.arm = [](HookFrame& frame, const QString& value) {
        QWidget* window = frame.window;
        const int position = value.toInt();
        QTimer::singleShot(kScrollAfterMs, window, [window, position] { restoreInspectorScroll(*window, position); });
    };
    return row;
}

}  // namespace tandra::selftest
