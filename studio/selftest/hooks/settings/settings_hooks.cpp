#include "selftest/hooks/settings/settings_hooks.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include "selftest/harness/steps.h"
#include "selftest/hooks/settings/canvas_custom_hook.h"
#include "selftest/hooks/settings/permission_rows_hook.h"
#include "selftest/hooks/settings/recordings_folder_hook.h"
#include "selftest/hooks/settings/remote_pair_link_hook.h"
#include "selftest/hooks/settings/updates_narrow_hook.h"
#include "selftest/harness/switches.h"
#include "settings/about_dialog.h"
#include "window/main_window.h"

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
    // "--files-folders": the files and folders window, opened as its menu entry opens it (modal)
    // at 1200 ms and pictured at 1800 ms, then closed.
    HookRow folders;
    folders.name = QStringLiteral("--files-folders");
    folders.value = ValueKind::Flag;
    folders.run = RunKind::Picture;
    folders.exitCodes = {0, 3};
    folders.arm = [](HookFrame& frame, const QString&) {
        MainWindow* main = frame.main;
        const QString path = frame.picturePath;
        QTimer::singleShot(1800, frame.app, [path] {
            endRun(pictureModal({"tandra::FoldersDialog", {}}, path));
        });
        QTimer::singleShot(1200, frame.window, [main] {
            if (main != nullptr) {
                main->showFolders();
            }
        });
    };
    return {about, folders, canvasCustomHook(), recordingsFolderHook(), permissionRowsHook(), updatesNarrowHook(), remotePairLinkHook()};
}

}  // namespace tandra::selftest
