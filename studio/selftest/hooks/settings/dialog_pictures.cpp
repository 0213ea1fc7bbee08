#include "selftest/hooks/settings/dialog_pictures.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "settings/permissions/permissions_dialog.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kOpenMs = 1200;
constexpr int kPermissionsPictureMs = 400;
constexpr int kLayoutsPictureMs = 1800;
constexpr int kDefaultFollowSeconds = 60;

HookRow permissionsRow() {
    HookRow row;
    row.name = QStringLiteral("--permissions");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString&) {
        QTimer::singleShot(kOpenMs, frame.app, [client = frame.client, window = QPointer<QWidget>(frame.window),
                                                path = frame.picturePath] {
            if (client == nullptr || window.isNull()) {
                endRun(3);
                return;
            }
            auto* dialog = new PermissionsDialog(*client, true, window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
            QTimer::singleShot(kPermissionsPictureMs, qApp, [shown = QPointer<QWidget>(dialog), path] {
                endRun(savePictureCloseAndExit(shown.data(), path));
            });
        });
    };
    return row;
}

HookRow layoutsRow() {
    HookRow row;
    row.name = QStringLiteral("--manage-layouts");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString&) {
        QTimer::singleShot(kLayoutsPictureMs, frame.app, [path = frame.picturePath] {
            endRun(saveModalDialogAndReject(QStringLiteral("LayoutsDialog"), path));
        });
        QTimer::singleShot(kOpenMs, frame.window, [main = frame.main] {
            if (main != nullptr) {
                main->manageLayouts();
            }
        });
    };
    return row;
}

HookRow followTestRow() {
    HookRow row;
    row.name = QStringLiteral("--follow-test");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.exitCodes = {0};
    row.arm = [](HookFrame& frame, const QString&) {
        const QString given = switchValue(frame.arguments, QStringLiteral("--follow-seconds"));
        const int seconds = given.isEmpty() ? kDefaultFollowSeconds : switchNumber(frame.arguments, QStringLiteral("--follow-seconds"));
        QTimer::singleShot(seconds * 1000, frame.app, [] { endRun(0); });
    };
    return row;
}

}  // namespace

std::vector<HookRow> dialogPictureHooks() {
    return {permissionsRow(), layoutsRow(), followTestRow()};
}

}  // namespace tandra::selftest
