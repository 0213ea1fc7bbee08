#include "selftest/hooks/chat/rumble_test_hook.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTimer>

#include "ffi/tandra_core.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_core_calls.h"
#include "selftest/hooks/chat/chat_inject_hook.h"
#include "selftest/hooks/chat/chat_replay_hook.h"
#include "selftest/hooks/chat/chat_simulate_hook.h"
#include "selftest/hooks/chat/emote_picker_hook.h"
#include "selftest/hooks/chat/follow_test_hook.h"
#include "selftest/hooks/chat/owncast_test_hook.h"

namespace tandra::selftest {
namespace {

constexpr const char* kTestAccount = "vozi-vidavi";
constexpr const char* kTestChannel = "vozi-vidavi-live";
constexpr int kConnectAfterMs = 300;
constexpr int kReplayAfterMs = 600;
constexpr int kTabAfterMs = 2500;
constexpr int kPictureAfterMs = 3500;

void checkKey() {
    qInfo().noquote() << QStringLiteral("rumble-test: connect") << rumbleCheckKey(kTestAccount, kTestChannel);
}

// The replay file's text handed to the chat as from the platforms; a file that can't be read
// is an empty text.
void playReplay(const QString& path) {
    QFile file(path);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    injectChat(text);
}

void showRumbleTabs(QWidget* window) {
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == QLatin1String("Rumble")) {
                bar->setCurrentIndex(i);
            }
        }
    }
}

void armRumbleTest(HookFrame& frame, const QString& key) {
    QWidget* window = frame.window;
    if (window == nullptr) {
        return;
    }
    raiseChatDock(frame);
    core_free_string(core_credential_slot_set(kTestAccount, "rumble-api", key.toUtf8().constData()));
    QObject* application = frame.app != nullptr ? static_cast<QObject*>(frame.app) : window;
    QTimer::singleShot(kConnectAfterMs, application, checkKey);
    const QString replay = switchValue(frame.arguments, QStringLiteral("--chat-replay"));
    if (!replay.isEmpty()) {
        QTimer::singleShot(kReplayAfterMs, application, [replay] { playReplay(replay); });
    }
    QTimer::singleShot(kTabAfterMs, window, [window] { showRumbleTabs(window); });
    const QString path = frame.picturePath;
    QTimer::singleShot(kPictureAfterMs, window, [window, path] { endRun(pictureOf(window, path)); });
}

}  // namespace

std::vector<HookRow> chatServiceHooks() {
    HookRow row;
    row.name = QStringLiteral("--rumble-test");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = armRumbleTest;
    return {row, owncastTestHook(), emotePickerHook(), chatReplayHook(), chatInjectHook(), chatSimulateHook(),
            followTestHook()};
}

}  // namespace tandra::selftest
