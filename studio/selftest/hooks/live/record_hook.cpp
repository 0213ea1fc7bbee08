#include "selftest/hooks/live/record_hook.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kRecordStartMs = 600;
constexpr int kRecordEndAfterStopMs = 800;

void recordOn(const QPointer<MainWindow>& main, bool on) {
    if (main != nullptr && main->live() != nullptr) {
        main->live()->toggleRecording(on);
    }
}

}  // namespace

RecordSteps recordSteps(const QString& value) {
    // A timer takes at most an int of milliseconds: a longer length is cut so that the end step
    // still comes after the others, never wrapped round before them (which left the run open).
    const int longest = std::numeric_limits<int>::max() - kRecordStartMs - kRecordEndAfterStopMs;
    const int length = std::clamp(numberIn(value), 0, longest);
    return RecordSteps{kRecordStartMs, length / 2 + kRecordStartMs, length + kRecordStartMs,
                       length + kRecordStartMs + kRecordEndAfterStopMs};
}

HookRow recordHook() {
    HookRow row;
    row.name = QStringLiteral("--record");
    row.value = ValueKind::Number;
    row.run = RunKind::Picture;
    row.needsValue = true;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& value) {
        QPointer<MainWindow> main = frame.main;
        if (main == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(3); });
            return;
        }
        const RecordSteps steps = recordSteps(value);
        // Whether this run wrote the halfway picture: a file left at the path by an earlier run
        // must not pass for it.
        auto pictured = std::make_shared<bool>(false);
        QTimer::singleShot(steps.startMs, main, [main] { recordOn(main, true); });
        QTimer::singleShot(steps.pictureMs, main, [main, pictured, path = frame.picturePath] {
            *pictured = savePicture(main, path);
        });
        QTimer::singleShot(steps.stopMs, main, [main] { recordOn(main, false); });
        QTimer::singleShot(steps.endMs, qApp, [pictured, path = frame.picturePath] {
            endRun(*pictured && QFileInfo::exists(path) ? 0 : 3);
        });
    };
    return row;
}

}  // namespace tandra::selftest
