#include "selftest/hooks/live/sign_in_hook.h"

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

constexpr int kFirstFillMs = 200;
constexpr int kCodeFillMs = 1500;
constexpr int kPictureMs = 1500;
constexpr int kPictureWithCodeMs = 3000;
constexpr int kAnswerPollMs = 20;
// Longer than the account's own limit of one call (25 s): only a hang reaches it.
constexpr int kAnswerBoundMs = 30000;

// The picture once the dialog awaits no answer: a sign-in still on its way would otherwise decide
// by the machine's speed which window is pictured. Bounded for a hang only.
void pictureWhenAnswered(QPointer<AccountDialog> dialog, QWidget* window, QString path, int waitedMs) {
    if (dialog != nullptr && dialog->busy() && waitedMs < kAnswerBoundMs) {
        QTimer::singleShot(kAnswerPollMs, qApp, [dialog, window, path, waitedMs] {
            pictureWhenAnswered(dialog, window, path, waitedMs + kAnswerPollMs);
        });
        return;
    }
    endRun(saveDialogOrWindowAndExit(QPointer<QWidget>(dialog.data()), window, path));
}

void armSignIn(HookFrame& frame, const QString& value) {
    if (frame.main == nullptr || frame.main->live() == nullptr) {
        QTimer::singleShot(0, qApp, [] { endRun(3); });
        return;
    }
    LiveControl* live = frame.main->live();
    const account::Service service = live->accountService();
    if (service.open) {
        service.open(account::apiBase());
    }
    auto* dialog = new AccountDialog(service, frame.main);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(dialog, &QDialog::accepted, live, [live, dialog] { live->accountSignedIn(dialog->username()); });
    frame.main->show();
    dialog->show();

    const QStringList parts = signInParts(value);
    const QPointer<AccountDialog> kept(dialog);
    if (parts.size() >= 2) {
        QTimer::singleShot(kFirstFillMs, dialog, [dialog, parts] { fillSignIn(dialog, parts); });
    }
    if (parts.size() >= 3) {
        QTimer::singleShot(kCodeFillMs, dialog, [dialog, parts] { fillSignInCode(dialog, parts); });
    }
    QWidget* window = frame.main;
    QTimer::singleShot(parts.size() >= 3 ? kPictureWithCodeMs : kPictureMs, qApp,
                       [kept, window, path = frame.picturePath] { pictureWhenAnswered(kept, window, path, 0); });
}

HookRow signInRow(const QString& name, ValueKind value) {
    HookRow row;
    row.name = name;
    row.value = value;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = armSignIn;
    return row;
}

}  // namespace

QStringList signInParts(const QString& value) {
    if (value.isEmpty()) {
        return {};
    }
    return signInFields(value);
}

std::vector<HookRow> signInHooks() {
    HookRow plain = signInRow(QStringLiteral("--sign-in"), ValueKind::Flag);
    // The flag's row opens the dialog unfilled whatever follows it.
    plain.arm = [](HookFrame& frame, const QString&) { armSignIn(frame, QString()); };
    return {plain, signInRow(QStringLiteral("--sign-in-test"), ValueKind::Text)};
}

}  // namespace tandra::selftest
