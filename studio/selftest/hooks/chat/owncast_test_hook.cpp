#include "selftest/hooks/chat/owncast_test_hook.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTimer>

#include "ffi/tandra_core.h"
#include "live/platforms/saved_platforms.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/report.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_core_calls.h"
#include "selftest/hooks/chat/chat_replay_hook.h"
#include "selftest/hooks/chat/emote_picker_hook.h"

namespace tandra::selftest {
namespace {

constexpr const char* kOwncastAccount = "test-owncast";
constexpr int kOwncastReplayAfterMs = 600;
constexpr int kOwncastSendAfterMs = 2500;
constexpr int kOwncastEmotesAfterMs = 3000;
constexpr int kOwncastTabsAfterMs = 4000;
constexpr int kOwncastPictureAfterMs = 6000;
const QString kOwncastSentLine = QStringLiteral("hello from the Tandra chat panel");


// What the chat dock reads on its first turn, which comes after the window is armed.
void keepOwncastAccount(const QString& web) {
    core_free_string(core_credential_slot_set(kOwncastAccount, "owncast-token", qgetenv("OWNCAST_TOKEN").constData()));
    storeSavedPlatform(owncastTestDestination(web));
    QSettings().setValue(QStringLiteral("chat/sendTo"), QStringLiteral("owncast"));
}

void armOwncastTest(HookFrame& frame, const QString& web) {
    QWidget* window = frame.window;
    if (window == nullptr) {
        return;
    }
    keepOwncastAccount(web);
    // Its steps look for the chat's shown fields and buttons.
    window->show();
    raiseChatDock(frame);
    QObject* application = frame.app != nullptr ? static_cast<QObject*>(frame.app) : window;
    QFile replay(switchValue(frame.arguments, QStringLiteral("--chat-replay")));
    if (!replay.fileName().isEmpty()) {
        const QByteArray text = replay.open(QIODevice::ReadOnly) ? replay.readAll() : QByteArray();
        QTimer::singleShot(kOwncastReplayAfterMs, application, [text] { injectChat(text); });
    }
    QTimer::singleShot(kOwncastSendAfterMs, window, [window] { sendOwncastTestLine(window); });
    const QString tab = switchValue(frame.arguments, QStringLiteral("--chat-tab"));
    if (!tab.isEmpty()) {
        QTimer::singleShot(kOwncastTabsAfterMs, window, [window, tab] { reportAndChooseChatTabs(window, tab); });
    }
    const QString path = frame.picturePath;
    if (hasSwitch(frame.arguments, QStringLiteral("--owncast-emotes"))) {
        QTimer::singleShot(kOwncastEmotesAfterMs, window, [window] { clickShownEmoteButtons(window); });
        QTimer::singleShot(kOwncastPictureAfterMs, application, [path] { endRun(savePopupOpenAndExit({"QWidget", QStringLiteral("EmotePicker")}, path)); });
        return;
    }
    const int pictureAfterMs = switchNumber(frame.arguments, QStringLiteral("--wait")) + kOwncastPictureAfterMs;
    QTimer::singleShot(pictureAfterMs, window, [window, path] { endRun(pictureOf(window, path)); });
}

}  // namespace

void sendOwncastTestLine(QWidget* window) {
    const QString send = QCoreApplication::translate("tandra::chat::ChatDock", "Send a message");
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (field->isVisible() && field->placeholderText().startsWith(send)) {
            field->setText(kOwncastSentLine);
            emit field->returnPressed();
        }
    }
}

void reportAndChooseChatTabs(QWidget* window, const QString& text) {
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == text) {
                qInfo().noquote() << QStringLiteral("chat-tab: found") << text << QStringLiteral("visible")
                                  << trueOrFalse(bar->isVisible());
                bar->setCurrentIndex(i);
            }
        }
    }
}

QJsonObject owncastTestDestination(const QString& web) {
    return {{"id", QString::fromLatin1(kOwncastAccount)},
            {"platform", "owncast"},
            {"name", "My Owncast"},
            {"server", "rtmp://127.0.0.1:19355/live"},
            {"web", web}};
}

HookRow owncastTestHook() {
    HookRow row;
    row.name = QStringLiteral("--owncast-test");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.needsTestHooks = true;
    row.withoutTestHooks = QStringLiteral("owncast-test: needs TANDRA_TEST_HOOKS=1");
    row.exitCodes = {0, 3};
    row.arm = armOwncastTest;
    return row;
}

}  // namespace tandra::selftest
