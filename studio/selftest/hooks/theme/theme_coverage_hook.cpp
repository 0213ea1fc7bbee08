#include "selftest/hooks/theme/theme_coverage_hook.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "theme/engine/token_catalogue.h"
#include "theme/studio/example_highlight.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kCoverageHookFailed = 1;
const QString kCoverageSwitch = QStringLiteral("--theme-studio-coverage");
const QString kDangerText = QStringLiteral("color.danger.text");

struct CoverageRun {
    QApplication* app = nullptr;
    MainWindow* main = nullptr;
    QStringList themes;
    QStringList failed;
    std::function<void(int index)> next;
};

qsizetype catalogueTokens() {
    qsizetype count = 0;
    for (const TokenGroup& group : tokenGroups()) {
        count += group.tokens.size();
    }
    return count;
}

void reportCoverage(const CoverageRun& run) {
    reportLine(run.failed.isEmpty()
                   ? QStringLiteral("theme-studio-coverage: ok %1 examples under %2")
                         .arg(catalogueTokens())
                         .arg(run.themes.join(QStringLiteral(", ")))
                   : QStringLiteral("theme-studio-coverage: FAIL ") + run.failed.join(QStringLiteral("; ")));
    endRun(run.failed.isEmpty() ? 0 : kCoverageHookFailed);
}

void coverageDangerText(const std::shared_ptr<CoverageRun>& run, int index, QPointer<ThemeStudio> studio) {
    const QString& id = run->themes.at(index);
    QListWidget* list = studio ? studio->findChild<QListWidget*>(QStringLiteral("themeContrastList")) : nullptr;
    bool found = false;
    for (int row = 0; list != nullptr && row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->data(Qt::UserRole).toString() != kDangerText) {
            continue;
        }
        found = true;
        list->setCurrentRow(row);
        const QStringList lit = studio->highlight()->names();
        if (lit != QStringList{QStringLiteral("delete-button")}) {
            run->failed << QStringLiteral("%1: the failing delete button's check lit %2").arg(id, lit.join(QStringLiteral(", ")));
        }
        if (!item->text().contains(QStringLiteral("Text on danger"))) {
            run->failed << QStringLiteral("%1: the delete button's check doesn't name Text on danger").arg(id);
        }
    }
    if (!found) {
        run->failed << QStringLiteral("%1: no failing check for the delete button's text").arg(id);
    }
    if (studio) {
        studio->accept();
    }
    QTimer::singleShot(300, [run, index] { run->next(index + 1); });
}

void coverageAudit(const std::shared_ptr<CoverageRun>& run, int index, QPointer<ThemeStudio> studio) {
    const QString& id = run->themes.at(index);
    if (!studio) {
        run->failed << QStringLiteral("%1: Theme Studio closed").arg(id);
        run->next(index + 1);
        return;
    }
    for (const QString& problem : studio->exampleProblems()) {
        run->failed << QStringLiteral("%1: %2").arg(id, problem);
    }
    studio->setToken(kDangerText, QStringLiteral("#FF9A94"));
    QTimer::singleShot(600, run->app, [run, index, studio] { coverageDangerText(run, index, studio); });
}

void coverageNextTheme(const std::shared_ptr<CoverageRun>& run, int index) {
    if (index >= run->themes.size()) {
        reportCoverage(*run);
        return;
    }
    const QString& id = run->themes.at(index);
    if (!ThemeManager::instance().apply(id)) {
        run->failed << QStringLiteral("can't apply %1").arg(id);
        run->next(index + 1);
        return;
    }
    run->main->openThemeStudio({});
    QPointer<ThemeStudio> studio = run->main->themeStudio();
    if (studio) {
        studio->resize(1440, 900);
    }
    QTimer::singleShot(1500, run->app, [run, index, studio] { coverageAudit(run, index, studio); });
}

void armCoverage(HookFrame& frame, const QString&) {
    auto run = std::make_shared<CoverageRun>();
    run->app = frame.app;
    run->main = frame.main;
    run->themes = coverageThemes(frame.arguments);
    if (run->themes.isEmpty()) {
        run->themes << ThemeManager::instance().currentId();
    }
    // The steps hold the run, and the run its next step: a weak hold breaks the cycle.
    std::weak_ptr<CoverageRun> weak = run;
    run->next = [weak](int index) {
        if (const std::shared_ptr<CoverageRun> held = weak.lock()) {
            coverageNextTheme(held, index);
        }
    };
    frame.window->show();
    QTimer::singleShot(800, run->app, [run] { run->next(0); });
}

}  // namespace

QStringList coverageThemes(const QStringList& arguments) {
    QStringList themes;
    const qsizetype at = arguments.indexOf(kCoverageSwitch);
    for (qsizetype i = at + 1; at >= 0 && i < arguments.size() && !arguments.at(i).startsWith(QLatin1String("--")); ++i) {
        themes << arguments.at(i);
    }
    return themes;
}

HookRow themeCoverageHook() {
    HookRow row;
    row.name = kCoverageSwitch;
    row.value = ValueKind::Flag;
    row.exitCodes = {0, kCoverageHookFailed};
    row.arm = armCoverage;
    return row;
}

}  // namespace tandra::selftest
