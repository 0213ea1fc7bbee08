#include "selftest/hooks/gallery/publishing_hooks.h"

#include <QApplication>
#include <QDebug>
#include <QTimer>
#include <QWidget>

#include "library/developer/developer_opening.h"
#include "library/developer/theme_check.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

const QString kDeveloper = QStringLiteral("--developer");
// Long enough for the dialog's first answer from the core to be shown.
constexpr int kDeveloperShotMs = 2000;

// The last visible developer dialog among the top-level widgets.
QWidget* openDeveloperDialog() {
    QWidget* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->inherits("tandra::DeveloperDialog")) {
            found = top;
        }
    }
    return found;
}

void developerShot(const QString& path) {
    QWidget* dialog = openDeveloperDialog();
    if (dialog == nullptr) {
        qWarning().noquote() << "developer: the dialog didn't open";
        endRun(3);
        return;
    }
    endRun(pictureOf(dialog, path));
}

HookRow developerRow(RunKind run) {
    HookRow row;
    row.name = kDeveloper;
    row.value = ValueKind::Flag;
    row.run = run;
    row.exitCodes = run == RunKind::Picture ? QList<int>{0, 3} : QList<int>{};
    row.arm = [run](HookFrame& frame, const QString&) {
        showDeveloper(frame.window, developerPath(frame.arguments));
        if (run == RunKind::Picture) {
            const QString path = frame.picturePath;
            QTimer::singleShot(kDeveloperShotMs, frame.app, [path] { developerShot(path); });
        }
    };
    return row;
}

HookRow themeBundleRow() {
    HookRow row;
    row.name = QStringLiteral("--check-theme-bundle");
    row.value = ValueKind::Path;
    row.run = RunKind::Early;
    row.exitCodes = {0, 1};
    row.runEarly = [](const Launch&, const QString& bundle) {
        // The digest only ties a submission to the file checked: nothing for a reader here.
        QJsonObject result = developer::checkThemeFile(bundle);
        result.remove(QStringLiteral("sha256"));
        return reportJson(result);
    };
    return row;
}

}  // namespace

QString developerPath(const QStringList& arguments) {
    const QString value = switchValue(arguments, kDeveloper);
    return value.startsWith(QLatin1String("--")) ? QString() : value;
}

std::vector<HookRow> publishingHooks() {
    // One switch, two rows: a picture run pictures the dialog, a normal run only opens it.
    return {themeBundleRow(), developerRow(RunKind::Picture), developerRow(RunKind::Normal)};
}

}  // namespace tandra::selftest
