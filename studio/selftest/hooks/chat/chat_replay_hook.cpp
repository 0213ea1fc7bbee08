#include "selftest/hooks/chat/chat_replay_hook.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QTimer>

#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_core_calls.h"
#include "window/dock_layer.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kInjectAfterMs = 600;
constexpr int kPictureAfterWaitMs = 1400;

// The chat hooks whose steps carry a replayed run on to their own end.
bool goesOnFromTheReplay(const QStringList& arguments) {
    for (const char* name : {"--chat-search", "--chat-late", "--chat-menu", "--chat-bench"}) {
        if (hasSwitch(arguments, QString::fromLatin1(name))) {
            return true;
        }
    }
    return false;
}

void armChatReplay(HookFrame& frame, const QString& path) {
    QWidget* window = frame.window;
    if (window == nullptr) {
        return;
    }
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
    if (goesOnFromTheReplay(frame.arguments)) {
        return;
    }
    const int pictureAfterMs = switchNumber(frame.arguments, QStringLiteral("--wait")) + kPictureAfterWaitMs;
    const QString picture = frame.picturePath;
    QTimer::singleShot(pictureAfterMs, window, [window, picture] { endRun(pictureOf(window, picture)); });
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
