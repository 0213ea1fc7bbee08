#include "selftest/hooks/settings/sign_in_hook.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "selftest/harness/dialog_input.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"
#include "window/live/account_dialog.h"
#include "window/live/account_service.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kFillMs = 200;
constexpr int kCodeMs = 1500;
constexpr int kPictureMs = 1500;
constexpr int kPictureWithCodeMs = 3000;

void armSignIn(HookFrame& frame, const QString& value) {
    if (frame.main == nullptr) {
        QTimer::singleShot(0, frame.app, [] { endRun(3); });
        return;
    }
    auto* dialog = new AccountDialog(account::windowService(), frame.main);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, frame.main, [main = QPointer<MainWindow>(frame.main), dialog] {
        if (main && main->live() != nullptr) {
            main->live()->setAccountName(dialog->username());
            main->live()->refreshDestinations();
        }
    });
    dialog->show();
    const QStringList fields = value.isEmpty() ? QStringList() : signInFields(value);
    if (fields.size() >= 2) {
        QTimer::singleShot(kFillMs, dialog, [dialog, fields] { fillSignIn(dialog, fields); });
    }
    if (fields.size() >= 3) {
        QTimer::singleShot(kCodeMs, dialog, [dialog, fields] { fillSignInCode(dialog, fields); });
    }
    QTimer::singleShot(fields.size() >= 3 ? kPictureWithCodeMs : kPictureMs, frame.app,
                       [shown = QPointer<QWidget>(dialog), window = QPointer<QWidget>(frame.main),
                        path = frame.picturePath] {
                           endRun(saveDialogOrWindowAndExit(shown, window.data(), path));
                       });
}

HookRow signInRow(const QString& name, ValueKind value) {
    HookRow row;
    row.name = name;
    row.value = value;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    // The flag takes no fields, whatever follows it.
    row.arm = value == ValueKind::Flag ? [](HookFrame& frame, const QString&) { armSignIn(frame, {}); }
                                       : std::function<void(HookFrame&, const QString&)>(armSignIn);
    return row;
}

}  // namespace

std::vector<HookRow> signInHooks() {
    return {signInRow(QStringLiteral("--sign-in-test"), ValueKind::Fields),
            signInRow(QStringLiteral("--sign-in"), ValueKind::Flag)};
}

}  // namespace tandra::selftest
