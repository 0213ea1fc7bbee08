#include "selftest/hooks/theme/theme_drop_hook.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QTimer>

#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "theme/theme_manager.h"

namespace tandra::selftest {
namespace {

constexpr int kSheetStepMs = 1500;
constexpr int kVerifyAfterMs = 400;
constexpr int kNoSheet = 8;
constexpr int kDropNotTaken = 9;

bool dropHookThemeListed(const QString& id) {
    for (const ThemeSummary& theme : ThemeManager::instance().themes()) {
        if (theme.id == id) {
            return true;
        }
    }
    return false;
}

// No bundle left in the themes folder, and at least one kept in its ".dropped".
bool dropHookBundleMoved() {
    const QDir themes(ThemeManager::userThemesDir());
    const QStringList bundles{QStringLiteral("*.tandratheme")};
    return themes.entryList(bundles, QDir::Files | QDir::Hidden).isEmpty() &&
           !QDir(themes.filePath(QStringLiteral(".dropped"))).entryList(bundles, QDir::Files | QDir::Hidden).isEmpty();
}

void dropHookVerify(bool saved, const QString& id) {
    const bool installed = dropHookThemeListed(id);
    const bool moved = dropHookBundleMoved();
    qInfo().noquote() << QStringLiteral("drop-theme: sheet %1 | installed %2 | moved to .dropped %3")
                             .arg(trueOrFalse(saved), trueOrFalse(installed), trueOrFalse(moved));
    endRun(saved && installed && moved ? 0 : kDropNotTaken);
}

void dropHookSheetStep(QApplication* app, const QString& path, const QString& id) {
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (sheet == nullptr) {
        qWarning().noquote() << "drop-theme: no import sheet came up";
        endRun(kNoSheet);
        return;
    }
    const bool saved = savePicture(sheet, path);
    QTimer::singleShot(kVerifyAfterMs, app, [saved, id] { dropHookVerify(saved, id); });
    // Accepting lets the import go ahead: the bundle is installed and then kept aside.
    sheet->accept();
}

}  // namespace

HookRow themeDropHook() {
    HookRow row;
    row.name = QStringLiteral("--drop-theme-check");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, kNoSheet, kDropNotTaken};
    row.arm = [](HookFrame& frame, const QString& id) {
        if (frame.window != nullptr) {
            frame.window->show();
        }
        QTimer::singleShot(kSheetStepMs, frame.app,
                           [app = frame.app, path = frame.picturePath, id] { dropHookSheetStep(app, path, id); });
    };
    return row;
}

}  // namespace tandra::selftest
