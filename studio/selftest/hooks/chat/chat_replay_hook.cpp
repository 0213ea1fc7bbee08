#include "selftest/hooks/chat/chat_replay_hook.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QTimer>

#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_bench_hook.h"
#include "selftest/hooks/chat/chat_core_calls.h"
#include "selftest/hooks/chat/chat_emote_picker_hook.h"
#include "selftest/hooks/chat/chat_look_hooks.h"
#include "selftest/hooks/chat/chat_menu_hook.h"
#include "selftest/hooks/chat/chat_simulate_hook.h"
#include "window/dock_layer.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kInjectAfterMs = 600;
constexpr int kPictureAfterWaitMs = 1400;
constexpr int kReplaySearchAfterMs = 1200;

// The chat hook whose own steps end a replayed run, in the order they are looked for; none: the
// run ends with the main window's picture.
enum class ReplayEnd { Picture, EmotePicker, Menu, Bench };

ReplayEnd replayEnd(const QStringList& arguments) {
    if (hasSwitch(arguments, QStringLiteral("--chat-emote-picker"))) {
        return ReplayEnd::EmotePicker;
    }
    if (!switchValue(arguments, QStringLiteral("--chat-menu")).isEmpty()) {
        return ReplayEnd::Menu;
    }
    if (hasSwitch(arguments, QStringLiteral("--chat-bench"))) {
        return ReplayEnd::Bench;
    }
    return ReplayEnd::Picture;
}

void armChatReplay(HookFrame& frame, const QString& path) {
    QWidget* window = frame.window;
    if (window == nullptr) {
        return;
    }
    // The hooks that go on from the replay look for the chat's shown lists, fields and buttons.
    window->show();
    const bool overlayRun = hasSwitch(frame.arguments, QStringLiteral("--add-chat-overlay")) &&
                            !hasSwitch(frame.arguments, QStringLiteral("--chat-bench"));
    if (!overlayRun) {
        raiseChatDock(frame);
    }
    QFile file(path);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QObject* application = frame.app != nullptr ? static_cast<QObject*>(frame.app) : window;
    QTimer::singleShot(kInjectAfterMs, application, [text] {
        const qint64 injected = injectChat(text);
        qInfo().noquote() << QStringLiteral("chat-replay: injected") << injected;
    });
    // The add-on chat switches, which a picture run arms nowhere else.
    startChatSimulation(frame.arguments);
    const QString search = switchValue(frame.arguments, QStringLiteral("--chat-search"));
    if (!search.isEmpty()) {
        QTimer::singleShot(kReplaySearchAfterMs, window, [window, search] { searchChat(window, search); });
    }
    const int endAfterMs = switchNumber(frame.arguments, QStringLiteral("--wait")) + kPictureAfterWaitMs;
    switch (replayEnd(frame.arguments)) {
        case ReplayEnd::EmotePicker:
            armChatEmotePicker(frame, endAfterMs);
            return;
        case ReplayEnd::Menu:
            armChatMenu(frame, endAfterMs);
            return;
        case ReplayEnd::Bench:
            armChatBench(frame, endAfterMs);
            return;
        case ReplayEnd::Picture:
            break;
    }
    const QString picture = frame.picturePath;
    QTimer::singleShot(endAfterMs, window, [window, picture] { endRun(pictureOf(window, picture)); });
}

}  // namespace

void raiseChatDock(const HookFrame& frame) {
    if (frame.main == nullptr) {
        return;
    }
    if (QDockWidget* chat = frame.main->docks()->panel(QStringLiteral("tandra.chat"))) {
        chat->show();
        chat->raise();
    }
}

HookRow chatReplayHook() {
    HookRow row;
    row.name = QStringLiteral("--chat-replay");
    row.value = ValueKind::Path;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = armChatReplay;
    return row;
}

}  // namespace tandra::selftest
