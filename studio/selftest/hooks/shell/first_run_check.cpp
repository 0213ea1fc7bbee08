#include "selftest/hooks/shell/first_run_check.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "selftest/harness/report.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

const QString kDialog = QStringLiteral("FirstRunEula");

QDialog* agreementDialog() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (modal && modal->objectName() == kDialog) {
        return modal;
    }
    QDialog* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog && dialog->isVisible() && dialog->objectName() == kDialog) {
            found = dialog;
        }
    }
    return found;
}

}  // namespace

int firstRunCheck(const QStringList& arguments, const FirstRunAgreement& agreement,
                  const std::function<void(const QString& line)>& report) {
    const QString folder = switchValue(arguments, QStringLiteral("--first-run-check"));
    const QString answer = hasSwitch(arguments, QStringLiteral("--first-run-answer"))
                               ? switchValue(arguments, QStringLiteral("--first-run-answer"))
                               : QStringLiteral("accept");
    const auto acceptedHow = [&agreement] { return agreement.acceptedHow ? agreement.acceptedHow() : QString(); };
    if (!agreement.pending || !agreement.pending()) {
        report(QStringLiteral("first-run: no dialog (%1)").arg(acceptedHow()));
        return 0;
    }
    auto seen = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [seen, folder, answer] {
        QDialog* dialog = agreementDialog();
        if (!dialog) {
            return;
        }
        *seen = true;
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            dialog->grab(QRect(QPoint(0, 0), QSize(-1, -1))).save(QDir(folder).filePath("first-run-eula.png"));
        }
        const QString button = answer == QLatin1String("decline") ? QStringLiteral("FirstRunEulaDecline")
                                                                   : QStringLiteral("FirstRunEulaAccept");
        if (auto* press = dialog->findChild<QPushButton*>(button)) {
            press->click();
        } else {
            dialog->reject();
        }
    });
    const bool accepted = agreement.showIfNeeded && agreement.showIfNeeded();
    if (!*seen) {
        report(QStringLiteral("first-run: the dialog never showed"));
        return 4;
    }
    report(QStringLiteral("first-run: dialog shown, %1 (%2)")
               .arg(accepted ? QStringLiteral("accepted") : QStringLiteral("declined"),
                    accepted ? acceptedHow() : QStringLiteral("pending")));
    return accepted ? 0 : 3;
}

std::vector<HookRow> startupHooks() {
    HookRow firstRun;
    firstRun.name = QStringLiteral("--first-run-check");
    // Chosen by its presence: given last, the agreement is still answered, only not pictured.
    firstRun.value = ValueKind::Flag;
    firstRun.run = RunKind::Early;
    firstRun.exitCodes = {0, 3, 4};
    firstRun.runEarly = [](const Launch& launch, const QString&) {
        return firstRunCheck(launch.arguments, launch.agreement,
                             launch.report ? launch.report : std::function<void(const QString&)>(reportLine));
    };
    return {firstRun};
}

}  // namespace tandra::selftest
