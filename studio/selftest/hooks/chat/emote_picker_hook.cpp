#include "selftest/hooks/chat/emote_picker_hook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "ffi/tandra_core.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_replay_hook.h"

namespace tandra::selftest {
namespace {

constexpr int kEmotesClickAfterMs = 800;
constexpr int kEmotesPictureAfterMs = 3500;

void armEmotePicker(HookFrame& frame, const QString&) {
    QWidget* window = frame.window;
    if (window == nullptr) {
        return;
    }
    signInTestAccount();
    window->show();
    raiseChatDock(frame);
    QTimer::singleShot(kEmotesClickAfterMs, window, [window] { clickShownEmoteButtons(window); });
    const int pictureAfterMs = switchNumber(frame.arguments, QStringLiteral("--wait")) + kEmotesPictureAfterMs;
    QTimer::singleShot(pictureAfterMs, qApp, [path = frame.picturePath] {
        endRun(savePopupOpenAndExit({"QWidget", QStringLiteral("EmotePicker")}, path));
    });
}

}  // namespace

void clickShownEmoteButtons(QWidget* window) {
    const QString emotes = QCoreApplication::translate("tandra::chat::ChatDock", "Emotes");
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->toolTip() == emotes) {
            button->click();
        }
    }
}

QStringList testCredentials(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QTextStream in(&file);
    QStringList lines;
    while (lines.size() < 2 && !in.atEnd()) {
        lines.append(in.readLine().trimmed());
    }
    return lines.size() == 2 ? lines : QStringList();
}

void signInTestAccount() {
    const QByteArray api = qgetenv("TANDRA_API");
    core_free_string(core_account_open(api.isEmpty() ? nullptr : api.constData()));
    const QStringList login = testCredentials(QString::fromLocal8Bit(qgetenv("TANDRA_TEST_CREDENTIALS")));
    if (login.size() == 2) {
        core_free_string(core_account_sign_in(login.at(0).toUtf8().constData(), login.at(1).toUtf8().constData()));
    }
}

HookRow emotePickerHook() {
    HookRow row;
    row.name = QStringLiteral("--emote-picker");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = armEmotePicker;
    return row;
}

}  // namespace tandra::selftest
