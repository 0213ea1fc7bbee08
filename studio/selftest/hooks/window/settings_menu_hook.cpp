#include "selftest/hooks/window/settings_menu_hook.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/panels/add_menu_hook.h"

namespace tandra::selftest {
namespace {

constexpr int kOpenMs = 1200;
constexpr int kSubmenuMs = 1700;
constexpr int kPictureMs = 2300;

void openSubmenu(const QString& name, const QString& path) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return;
    }
    for (QAction* entry : menu->actions()) {
        if (entry->menu() != nullptr && entry->text() == name) {
            menu->setActiveAction(entry);
            entry->menu()->popup(menu->mapToGlobal(menu->actionGeometry(entry).topRight()));
        }
    }
    // The settings menu itself, not the submenu now over it; a failed save changes nothing.
    savePicture(menu, settingsMenuPicturePath(path));
}

}  // namespace

QString settingsMenuPicturePath(const QString& path) {
    QString settings = path;
    return settings.replace(QStringLiteral(".png"), QStringLiteral("-settings.png"));
}

HookRow videoMenuHook() {
    HookRow row;
    row.name = QStringLiteral("--video-menu");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString&) {
        const QString given = switchValue(frame.arguments, QStringLiteral("--settings-submenu"));
        const QString name = given.isEmpty() ? QObject::tr("Video") : given;
        const QString path = frame.picturePath;
        frame.window->show();
        QTimer::singleShot(kOpenMs, frame.window,
                           [window = frame.window] { clickToolButtonByTip(window, QObject::tr("Settings")); });
        QTimer::singleShot(kSubmenuMs, frame.app, [name, path] { openSubmenu(name, path); });
        QTimer::singleShot(kPictureMs, frame.app, [path] {
            QWidget* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            endRun(open != nullptr && savePicture(open, path) ? 0 : 3);
        });
    };
    return row;
}

}  // namespace tandra::selftest
