#include "selftest/hooks/chat/chat_alert_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "core/core_client.h"
#include "inspector/sections/chat_overlay/chat_overlay_section.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/chat/levels_hook.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_core_calls.h"

namespace tandra::selftest {
namespace {

constexpr int kStartAfterMs = 500;
constexpr int kSoundFollowAfterMs = 800;
constexpr int kWordsFillAfterMs = 400;
constexpr int kWordsFollowAfterMs = 300;
constexpr int kMenuOpenAfterMs = 400;
constexpr int kMenuPictureAfterMs = 300;

ChatOverlaySection* overlaySection(QWidget* window) {
    return window != nullptr ? window->findChild<ChatOverlaySection*>() : nullptr;
}

// Fires a test follow alert and writes the line with what the core answered.
void followAlert(QObject* context, int afterMs, const QString& line) {
    QTimer::singleShot(afterMs, context, [line] {
        const int sent = sendTestAlert("follow");
        qInfo().noquote() << line << sent;
    });
}

// The last chat source of the collection, as the client last read it.
QJsonObject lastChatSource(const CoreClient& client) {
    QJsonObject found;
    const QJsonArray sources =
        client.state().value(QStringLiteral("collection")).toObject().value(QStringLiteral("sources")).toArray();
    for (const QJsonValue& source : sources) {
        if (source.toObject().value(QStringLiteral("type_id")).toString() == QLatin1String("tandra.chat")) {
            found = source.toObject();
        }
    }
    return found;
}

// Every "Sounds by kind of alert" menu opened under its button, its picture saved a moment later.
void pictureSoundMenus(QWidget* window, const QString& path) {
    const QString name = QApplication::translate("tandra::ChatOverlaySection", "Sounds by kind of alert");
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        QMenu* menu = button->menu();
        if (menu == nullptr || button->accessibleName() != name) {
            continue;
        }
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QTimer::singleShot(kMenuPictureAfterMs, menu, [menu, path] {
            savePicture(menu, path);
            qInfo().noquote() << QStringLiteral("alert-menu: saved");
        });
    }
}

void armAlertSound(HookFrame& frame, const QString& sound) {
    const QString image = switchValue(frame.arguments, QStringLiteral("--chat-alert-image"));
    const QString menuPath = switchValue(frame.arguments, QStringLiteral("--chat-alert-menu"));
    QWidget* window = frame.window;
    CoreClient* client = frame.client;
    if (window == nullptr || client == nullptr) {
        return;
    }
    QTimer::singleShot(kStartAfterMs, window, [window, client, sound, image, menuPath] {
        if (ChatOverlaySection* section = overlaySection(window)) {
            section->setAlertSound(sound, QString());
            if (!image.isEmpty()) {
                section->setAlertFile(QStringLiteral("alert_image"), image, QString());
            }
        }
        const QJsonObject chat = lastChatSource(*client);
        const QString id = chat.value(QStringLiteral("id")).toString();
        qInfo().noquote() << QStringLiteral("alert-sound: monitor")
                          << chat.value(QStringLiteral("audio")).toObject().value(QStringLiteral("monitor")).toString();
        client->transact(QStringLiteral("test"),
                         QJsonArray{QJsonObject{{"cmd", "set_audio"},
                                                {"source", id},
                                                {"field", QJsonObject{{"field", "monitor"}, {"value", "off"}}}}});
        followAlert(window, kSoundFollowAfterMs, QStringLiteral("alert-sound: follow sent"));
        if (menuPath.isEmpty()) {
            return;
        }
        if (ChatOverlaySection* section = overlaySection(window)) {
            section->setAlertSound(sound, QStringLiteral("raid"));
            section->setAlertSound(QStringLiteral("none"), QStringLiteral("card"));
        }
        QTimer::singleShot(kMenuOpenAfterMs, window, [window, menuPath] { pictureSoundMenus(window, menuPath); });
    });
}

// In the open modal dialog: the first line gets the welcome words, the dialog's picture is saved
// and its Save button pressed. Nothing without a modal dialog.
void fillWelcomeText(const QString& path) {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) {
        return;
    }
    if (auto* first = dialog->findChild<QLineEdit*>()) {
        first->setText(QStringLiteral("Welcome to the crew, {name}!"));
    }
    savePicture(dialog, path);
    const QString save = QApplication::translate("tandra::ChatOverlaySection", "Save");
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text() == save) {
            button->click();
            return;
        }
    }
}

void armAlertWords(HookFrame& frame, const QString& path) {
    QWidget* window = frame.window;
    if (window == nullptr) {
        return;
    }
    QTimer::singleShot(kStartAfterMs, window, [window, path] {
        QTimer::singleShot(kWordsFillAfterMs, window, [path] { fillWelcomeText(path); });
        if (ChatOverlaySection* section = overlaySection(window)) {
            section->editEventTexts();  // modal: the fill step runs inside it
        }
        followAlert(window, kWordsFollowAfterMs, QStringLiteral("alert-words: follow sent"));
    });
}

}  // namespace

std::vector<HookRow> chatAlertHooks() {
    HookRow sound;
    sound.name = QStringLiteral("--chat-alert-sound");
    sound.value = ValueKind::Path;
    sound.run = RunKind::Normal;
    sound.arm = armAlertSound;
    HookRow words = sound;
    words.name = QStringLiteral("--chat-alert-words");
    words.arm = armAlertWords;
    return {sound, words, levelsHook()};
}

}  // namespace tandra::selftest
