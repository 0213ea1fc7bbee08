#include "selftest/hooks/chat/chat_menu_hook.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "chat/chat_dock.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

constexpr int kRowMenuPictureAfterMs = 400;
constexpr int kRowMenuDialogAfterMs = 1200;
constexpr int kNoSuchChatRow = 6;

// The last entry of the menu whose text begins with the pick.
QAction* lastEntryStartingWith(QMenu* menu, const QString& pick) {
    QAction* found = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(pick)) {
            found = action;
        }
    }
    return found;
}

void askForRowMenu(const ChatRow& row) {
    row.list->scrollTo(row.index);
    const QPoint centre = row.list->visualRect(row.index).center();
    QContextMenuEvent ask(QContextMenuEvent::Mouse, centre, row.list->viewport()->mapToGlobal(centre));
    QCoreApplication::sendEvent(row.list->viewport(), &ask);
}

void pictureOrPick(const QString& pick, const QString& path) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (pick.isEmpty()) {
        const int code = pictureOf(menu, path);
        if (menu != nullptr) {
            menu->close();
        }
        endRun(code);
        return;
    }
    const QPointer<QAction> chosen = menu != nullptr ? lastEntryStartingWith(menu, pick) : nullptr;
    if (menu != nullptr) {
        menu->close();
    }
    // Armed first: the entry may open a modal dialog, whose own loop runs the picture.
    QTimer::singleShot(kRowMenuDialogAfterMs, qApp, [path] { endRun(saveFrontDialog(path)); });
    if (chosen) {
        chosen->trigger();
    }
}

}  // namespace

ChatRow firstChatRowHolding(QWidget* window, const QString& text) {
    for (chat::ChatDock* dock : window->findChildren<chat::ChatDock*>()) {
        dock->poll();
    }
    for (QListView* list : window->findChildren<QListView*>()) {
        QAbstractItemModel* model = list->model();
        if (!list->isVisible() || model == nullptr || model->rowCount() == 0) {
            continue;
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(Qt::DisplayRole).toString().contains(text)) {
                return {list, index};
            }
        }
    }
    return {};
}

void armChatMenu(const HookFrame& frame, int afterMs) {
    QWidget* window = frame.window;
    const QString text = switchValue(frame.arguments, QStringLiteral("--chat-menu"));
    const QString pick = switchValue(frame.arguments, QStringLiteral("--chat-menu-pick"));
    const QString path = frame.picturePath;
    QTimer::singleShot(afterMs, window, [window, text, pick, path] {
        const ChatRow row = firstChatRowHolding(window, text);
        if (row.list == nullptr) {
            endRun(kNoSuchChatRow);
            return;
        }
        askForRowMenu(row);
        QTimer::singleShot(kRowMenuPictureAfterMs, qApp, [pick, path] { pictureOrPick(pick, path); });
    });
}

int saveFrontDialog(const QString& path) {
    QDialog* front = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible()) {
            front = dialog;
        }
    }
    const int code = pictureOf(front, path);
    if (front != nullptr) {
        front->reject();
    }
    return code;
}

}  // namespace tandra::selftest
