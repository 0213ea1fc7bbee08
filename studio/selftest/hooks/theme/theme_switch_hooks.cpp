#include "selftest/hooks/theme/theme_switch_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <functional>
#include <memory>

#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kSwitchHookFailed = 4;
constexpr int kSwitchFirstStepMs = 800;
const QString kSwitchAccent = QStringLiteral("color.accent");

QString switchHookText(const char* text) {
    return QCoreApplication::translate("tandra::selftest::ThemeSwitchHooks", text);
}

// What the steps of one run carry forward.
struct SwitchRun {
    QApplication* app = nullptr;
    MainWindow* main = nullptr;
    QString prefix;  // of the pictures; none taken when empty
    QString answer;
    QStringList failed;
    QString firstId;
    QString secondId;
    QString secondName;
    QString firstFile;
    QPointer<ThemeStudio> first;
    QPointer<ThemeStudio> second;
    QColor edited;
};

ThemeStudio* openSwitchStudio(MainWindow& main, const QString& id) {
    main.openThemeStudio(id);
    return main.themeStudio();
}

QString switchHookStudioId(const ThemeStudio* studio) {
    return studio != nullptr ? studio->document().id : QString();
}

void saveSwitchPicture(const SwitchRun& run, QWidget* widget, const char* suffix) {
    if (widget != nullptr && !run.prefix.isEmpty()) {
        savePicture(widget, run.prefix + QLatin1String(suffix));
    }
}

QString switchHookCurrentId() {
    return ThemeManager::instance().currentId();
}

void reportSwitchHook(const SwitchRun& run, const QString& name) {
    reportLine(name + (run.failed.isEmpty() ? QStringLiteral(": ok")
                                            : QStringLiteral(": FAIL ") + run.failed.join(QStringLiteral("; "))));
    endRun(run.failed.isEmpty() ? 0 : kSwitchHookFailed);
}

// Two new themes, each made in the studio and closed with Done (the second with a pink accent when
// `tintSecond`); then `next`.
void switchHookTwoThemes(const std::shared_ptr<SwitchRun>& run, bool tintSecond, const std::function<void()>& next) {
    ThemeStudio* made = openSwitchStudio(*run->main, {});
    run->firstId = switchHookStudioId(made);
    if (made != nullptr) {
        made->accept();
    }
    QTimer::singleShot(300, run->app, [run, tintSecond, next] {
        ThemeStudio* other = openSwitchStudio(*run->main, {});
        run->secondId = switchHookStudioId(other);
        run->secondName = other != nullptr ? other->document().name : QString();
        if (other != nullptr) {
            if (tintSecond) {
                other->setToken(kSwitchAccent, QColor(255, 0, 153).name());
            }
            other->accept();
        }
        QTimer::singleShot(300, run->app, next);
    });
}

void switchHookOutcome(const std::shared_ptr<SwitchRun>& run) {
    QStringList& failed = run->failed;
    if (run->second && run->second->isVisible()) {
        failed << QStringLiteral("the second Theme Studio is still open");
    }
    if (switchHookCurrentId() != run->secondId) {
        failed << QStringLiteral("closing Theme Studio reverted the app to %1, not %2").arg(switchHookCurrentId(), run->secondId);
    }
    const QString saved = QSettings().value(QStringLiteral("appearance/theme")).toString();
    if (saved != run->secondId) {
        failed << QStringLiteral("the saved choice is %1, not %2").arg(saved, run->secondId);
    }
    reportSwitchHook(*run, QStringLiteral("theme-studio-switch"));
}

void switchHookAway(const std::shared_ptr<SwitchRun>& run) {
    QStringList& failed = run->failed;
    saveSwitchPicture(*run, run->first, "-1-before-BUG.png");
    if (!ThemeManager::instance().apply(run->secondId)) {
        failed << QStringLiteral("couldn't switch to %1").arg(run->secondId);
    }
    run->second = openSwitchStudio(*run->main, run->secondId);
    if (!run->second) {
        failed << QStringLiteral("openThemeStudio returned null");
    } else if (switchHookStudioId(run->second) != run->secondId) {
        failed << QStringLiteral("Theme Studio opened on %1, not %2").arg(switchHookStudioId(run->second), run->secondId);
    }
    saveSwitchPicture(*run, run->second, "-2-after-FIXED.png");
    if (run->first && run->first->isVisible()) {
        failed << QStringLiteral("the first Theme Studio is still open");
    }
    QTimer::singleShot(600, run->app, [run] {
        if (switchHookCurrentId() != run->secondId) {
            run->failed << QStringLiteral("before closing, the app uses %1, not %2")
                                        .arg(switchHookCurrentId(), run->secondId);
        }
        if (run->second) {
            run->second->reject();
        }
        QTimer::singleShot(400, run->app, [run] { switchHookOutcome(run); });
    });
}

void armSwitch(HookFrame& frame, const QString&) {
    auto run = std::make_shared<SwitchRun>();
    run->app = frame.app;
    run->main = frame.main;
    run->prefix = frame.picturePath;
    frame.window->show();
    QTimer::singleShot(kSwitchFirstStepMs, run->app, [run] {
        switchHookTwoThemes(run, true, [run] {
            run->first = openSwitchStudio(*run->main, run->firstId);
            if (!run->first || switchHookStudioId(run->first) != run->firstId) {
                run->failed << QStringLiteral("didn't reopen %1").arg(run->firstId);
            }
            QTimer::singleShot(600, run->app, [run] { switchHookAway(run); });
        });
    });
}

// The last of the box's buttons whose text, without its "&", is `text`.
QAbstractButton* switchBoxButton(QMessageBox& box, const QString& text) {
    QAbstractButton* found = nullptr;
    for (QAbstractButton* button : box.buttons()) {
        if (button->text().remove(QLatin1Char('&')) == text) {
            found = button;
        }
    }
    return found;
}

void confirmHookAnswer(const std::shared_ptr<SwitchRun>& run) {
    QStringList& failed = run->failed;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        failed << QStringLiteral("no confirmation box");
        return;
    }
    if (!box->text().contains(run->secondName)) {
        failed << QStringLiteral("doesn't name %1: %2").arg(run->secondName, box->text());
    }
    if (!box->informativeText().contains(switchHookText("are saved on this computer"))) {
        failed << QStringLiteral("doesn't say changes are saved: %1").arg(box->informativeText());
    }
    saveSwitchPicture(*run, box, "-confirm-dialog.png");
    QAbstractButton* edit = switchBoxButton(*box, switchHookText("Edit"));
    QAbstractButton* cancel = switchBoxButton(*box, switchHookText("Cancel"));
    if (edit == nullptr || cancel == nullptr) {
        failed << QStringLiteral("no Edit/Cancel buttons");
        return;
    }
    (run->answer == QLatin1String("cancel") ? cancel : edit)->click();
}

QString switchHookFileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void confirmHookOutcome(const std::shared_ptr<SwitchRun>& run) {
    QStringList& failed = run->failed;
    if (run->answer == QLatin1String("cancel")) {
        if (!run->first || !run->first->isVisible()) {
            failed << QStringLiteral("cancel: the first Theme Studio closed anyway");
        } else if (switchHookStudioId(run->first) != run->firstId) {
            failed << QStringLiteral("cancel: Theme Studio is now on %1").arg(switchHookStudioId(run->first));
        }
        if (switchHookCurrentId() == run->secondId) {
            failed << QStringLiteral("cancel: the app switched to %1 anyway").arg(run->secondId);
        }
        if (run->second && run->second != run->first) {
            failed << QStringLiteral("cancel: a second Theme Studio opened");
        }
    } else {
        if (run->first && run->first->isVisible()) {
            failed << QStringLiteral("edit: the first Theme Studio is still open");
        }
        if (!run->second) {
            failed << QStringLiteral("edit: openThemeStudio returned null");
        } else if (switchHookStudioId(run->second) != run->secondId) {
            failed << QStringLiteral("edit: Theme Studio opened on %1, not %2").arg(switchHookStudioId(run->second), run->secondId);
        }
        const QString saved = switchHookFileText(run->firstFile);
        if (!saved.contains(run->edited.name(), Qt::CaseInsensitive)) {
            failed << QStringLiteral("edit: the accent wasn't saved to %1: %2").arg(run->firstFile, saved.simplified());
        }
        if (switchHookCurrentId() != run->secondId) {
            failed << QStringLiteral("edit: the app uses %1, not %2").arg(switchHookCurrentId(), run->secondId);
        }
        if (run->second) {
            run->second->reject();
        }
    }
    reportSwitchHook(*run, QStringLiteral("theme-studio-switch-confirm"));
}

void confirmHookAsk(const std::shared_ptr<SwitchRun>& run) {
    if (!run->first || !run->first->hasUnsavedChanges()) {
        run->failed << QStringLiteral("hasUnsavedChanges() says no after an edit");
    }
    QTimer::singleShot(150, run->app, [run] { confirmHookAnswer(run); });
    run->second = openSwitchStudio(*run->main, run->secondId);
    QTimer::singleShot(500, run->app, [run] { confirmHookOutcome(run); });
}

void armConfirm(HookFrame& frame, const QString& answer) {
    auto run = std::make_shared<SwitchRun>();
    run->app = frame.app;
    run->main = frame.main;
    run->prefix = frame.picturePath;
    run->answer = answer;
    run->edited = QColor(51, 153, 17);
    frame.window->show();
    QTimer::singleShot(kSwitchFirstStepMs, run->app, [run] {
        switchHookTwoThemes(run, false, [run] {
            run->first = openSwitchStudio(*run->main, run->firstId);
            run->firstFile = run->first ? run->first->themeFile() : QString();
            if (run->first) {
                run->first->setToken(kSwitchAccent, run->edited.name());
            }
            QTimer::singleShot(200, run->app, [run] { confirmHookAsk(run); });
        });
    });
}

}  // namespace

std::vector<HookRow> themeSwitchHooks() {
    HookRow switching;
    switching.name = QStringLiteral("--theme-studio-switch");
    switching.value = ValueKind::Flag;
    switching.exitCodes = {0, kSwitchHookFailed};
    switching.arm = armSwitch;
    HookRow confirm;
    confirm.name = QStringLiteral("--theme-studio-switch-confirm");
    confirm.value = ValueKind::Text;
    confirm.exitCodes = {0, kSwitchHookFailed};
    confirm.arm = armConfirm;
    // Each runs the same with "--snapshot" (then taking its pictures) as without: one row for the
    // picture run and one for the normal run.
    std::vector<HookRow> rows;
    for (const HookRow& row : {switching, confirm}) {
        HookRow pictured = row;
        pictured.run = RunKind::Picture;
        rows.push_back(row);
        rows.push_back(pictured);
    }
    return rows;
}

}  // namespace tandra::selftest
