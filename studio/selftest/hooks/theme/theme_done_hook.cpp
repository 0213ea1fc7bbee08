#include "selftest/hooks/theme/theme_done_hook.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <memory>

#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kDoneHookFailed = 4;
const QString kDoneAccent = QStringLiteral("color.accent");

struct DoneRun {
    QApplication* app = nullptr;
    MainWindow* main = nullptr;
    QString mode;
    QPointer<ThemeStudio> studio;
    QString themeId;
    QString themeFile;
    QColor target{255, 122, 69};
    QStringList failed;
};

// How long the studio stays open after the last colour change.
int doneHookWaitMs(const QString& mode) {
    if (mode == QLatin1String("settled")) {
        return 1500;
    }
    return mode == QLatin1String("immediately") ? 0 : 50;
}

QString doneHookAccent() {
    return ThemeManager::instance().color(kDoneAccent).name();
}

void doneHookSecondDone(const std::shared_ptr<DoneRun>& run, QPointer<ThemeStudio> reopened) {
    QLineEdit* field = reopened ? reopened->tokenField(kDoneAccent) : nullptr;
    if (field == nullptr || field->text() != QLatin1String("#FF7A45")) {
        run->failed << QStringLiteral("reopened, the accent field says %1")
                           .arg(field != nullptr ? field->text() : QStringLiteral("nothing"));
    }
    if (reopened) {
        reopened->accept();
    }
    if (doneHookAccent() != run->target.name()) {
        run->failed << QStringLiteral("after the second Done the accent is %1").arg(doneHookAccent());
    }
    reportLine(run->failed.isEmpty()
                   ? QStringLiteral("theme-studio-done: ok")
                   : QStringLiteral("theme-studio-done: FAIL ") + run->failed.join(QStringLiteral("; ")));
    endRun(run->failed.isEmpty() ? 0 : kDoneHookFailed);
}

void doneHookChecks(const std::shared_ptr<DoneRun>& run) {
    QStringList& failed = run->failed;
    ThemeManager& themes = ThemeManager::instance();
    if (run->studio && run->studio->isVisible()) {
        failed << QStringLiteral("Theme Studio is still open");
    }
    QFile file(run->themeFile);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!bytes.contains("\"color.accent\": \"#FF7A45\"")) {
        failed << QStringLiteral("the file doesn't hold the accent: %1").arg(QString::fromUtf8(bytes).simplified());
    }
    if (themes.holdsDraft(run->themeId)) {
        failed << QStringLiteral("a draft is still held");
    }
    if (themes.currentId() != run->themeId) {
        failed << QStringLiteral("the app uses %1, not %2").arg(themes.currentId(), run->themeId);
    }
    if (doneHookAccent() != run->target.name()) {
        failed << QStringLiteral("the app's accent is %1").arg(doneHookAccent());
    }
    const QString saved = QSettings().value(QStringLiteral("appearance/theme")).toString();
    if (saved != run->themeId) {
        failed << QStringLiteral("the saved choice is %1").arg(saved);
    }
    themes.rescan();
    if (!themes.apply(saved) || doneHookAccent() != run->target.name()) {
        failed << QStringLiteral("reloaded, the accent is %1").arg(doneHookAccent());
    }
    run->main->openThemeStudio(run->themeId);
    QPointer<ThemeStudio> reopened = run->main->themeStudio();
    QTimer::singleShot(300, run->app, [run, reopened] { doneHookSecondDone(run, reopened); });
}

void doneHookDrag(const std::shared_ptr<DoneRun>& run) {
    QColorDialog* picker = run->studio ? run->studio->colorDialogFor(kDoneAccent) : nullptr;
    if (picker != nullptr) {
        for (int hue = 20; hue <= 32; hue += 3) {
            picker->setCurrentColor(QColor::fromHsv(hue, 200, 240));
        }
        picker->setCurrentColor(run->target);
    }
    QTimer::singleShot(doneHookWaitMs(run->mode), run->app, [run] {
        if (run->studio) {
            if (run->mode == QLatin1String("close")) {
                run->studio->reject();
            } else {
                run->studio->accept();
            }
        }
        QTimer::singleShot(400, run->app, [run] { doneHookChecks(run); });
    });
}

void armDone(HookFrame& frame, const QString& mode) {
    auto run = std::make_shared<DoneRun>();
    run->app = frame.app;
    run->main = frame.main;
    run->mode = mode;
    frame.window->show();
    QTimer::singleShot(800, run->app, [run] {
        run->main->openThemeStudio({});
        run->studio = run->main->themeStudio();
        if (run->studio) {
            run->themeId = run->studio->document().id;
            run->themeFile = run->studio->themeFile();
        }
        QTimer::singleShot(600, run->app, [run] { doneHookDrag(run); });
    });
}

}  // namespace

HookRow themeDoneHook() {
    HookRow row;
    row.name = QStringLiteral("--theme-studio-done");
    row.value = ValueKind::Text;
    row.exitCodes = {0, kDoneHookFailed};
    row.arm = armDone;
    return row;
}

}  // namespace tandra::selftest
