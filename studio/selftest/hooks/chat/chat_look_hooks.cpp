#include "selftest/hooks/chat/chat_look_hooks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace tandra::selftest {
namespace {

constexpr int kSearchAfterMs = 1200;
constexpr int kThemeAfterMs = 500;

HookRow addOnRow(const char* name, int afterMs, void (*step)(QWidget*, const QString&)) {
    HookRow row;
    row.name = QString::fromLatin1(name);
    row.value = ValueKind::Text;
    row.run = RunKind::Normal;
    row.arm = [afterMs, step](HookFrame& frame, const QString& value) {
        QWidget* window = frame.window;
        if (window != nullptr) {
            QTimer::singleShot(afterMs, window, [window, value, step] { step(window, value); });
        }
    };
    return row;
}

}  // namespace

void searchChat(QWidget* window, const QString& text) {
    const QString tip = QCoreApplication::translate("tandra::chat::ChatDock", "Search chat");
    const QString placeholder = QCoreApplication::translate("tandra::chat::ChatDock", "Search messages and names");
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->toolTip() == tip) {
            button->setChecked(true);
        }
    }
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (field->placeholderText() == placeholder) {
            field->setText(text);
        }
    }
}

void chooseChatTheme(QWidget* window, const QString& name) {
    const QString custom = QCoreApplication::translate("tandra::ChatOverlaySection", "Custom");
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (box->count() < 2 || box->itemText(0) != custom) {
            continue;
        }
        for (int i = 1; i < box->count(); ++i) {
            if (box->itemText(i) == name) {
                box->setCurrentIndex(i);
                emit box->activated(i);
                break;
            }
        }
    }
}

std::vector<HookRow> chatLookHooks() {
    return {addOnRow("--chat-search", kSearchAfterMs, searchChat), addOnRow("--chat-theme", kThemeAfterMs, chooseChatTheme)};
}

}  // namespace tandra::selftest
