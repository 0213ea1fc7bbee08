#include "selftest/hooks/settings/settings_hooks.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "settings/about_dialog.h"

namespace tandra::selftest {

std::vector<HookRow> settingsHooks() {
    HookRow about;
    about.name = QStringLiteral("--about");
    about.value = ValueKind::Flag;
    about.run = RunKind::Picture;
    about.exitCodes = {0, 3};
    about.arm = [](HookFrame& frame, const QString&) {
        auto* dialog = new AboutDialog(frame.window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QString entry = switchValue(frame.arguments, QStringLiteral("--about-entry"));
        if (!entry.isEmpty()) {
            if (auto* list = dialog->findChild<QListWidget*>()) {
                for (int row = 0; row < list->count(); ++row) {
                    if (list->item(row)->data(Qt::UserRole).toString() == entry) {
                        list->setCurrentRow(row);
                        break;
                    }
                }
            }
        }
        dialog->show();
        const QPointer<AboutDialog> shown(dialog);
        const QString path = frame.picturePath;
        QTimer::singleShot(600, frame.app, [shown, path] { endRun(pictureOf(shown.data(), path)); });
    };
    return {about};
}

}  // namespace tandra::selftest
