#include "selftest/hooks/shell/fresh_log_check.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "diagnostics/session_log.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

constexpr int kFirstLookMs = 3500;
constexpr int kMenuPollMs = 100;
constexpr int kWrittenMs = 3000;
constexpr int kShortestPerfMs = 1000;

QString readLogFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString uiText(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

void failFreshLog(const QString& reason) {
    endRun(freshLogFail(reason));
}

void freshLogSecondLook(const QString& newPath) {
    if (const std::optional<QString> problem = freshLogProblem(readLogFile(newPath))) {
        failFreshLog(*problem);
        return;
    }
    qInfo().noquote() << QStringLiteral("fresh-log-check: ok");
    endRun(0);
}

// Help › Start a Fresh Log in the open settings menu; whether the entry was there.
bool startFreshLogFromMenu(QMenu* menu) {
    QMenu* help = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr && action->text() == uiText("Help")) {
            help = action->menu();
        }
    }
    bool done = false;
    if (help != nullptr) {
        for (QAction* action : help->actions()) {
            if (action->text() == uiText("Start a Fresh Log")) {
                action->trigger();
                done = true;
            }
        }
    }
    menu->close();
    return done;
}

void freshLogFirstLook(QWidget* window) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
    }
    const QString oldPath = sessionlog::currentPath();
    QToolButton* settings = nullptr;
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->toolTip() == uiText("Settings")) {
            settings = button;
        }
    }
    if (settings == nullptr || oldPath.isEmpty()) {
        failFreshLog(QStringLiteral("no Settings button or no log"));
        return;
    }
    auto done = std::make_shared<bool>(false);
    waitForWindow(window, Opened::Popup, {"QMenu", {}}, kMenuPollMs, [done](QWidget* open) {
        if (auto* menu = qobject_cast<QMenu*>(open)) {
            *done = startFreshLogFromMenu(menu);
        }
    });
    settings->click();
    if (!*done) {
        failFreshLog(QStringLiteral("Help › Start a Fresh Log wasn't in the menu"));
        return;
    }
    const QString newPath = sessionlog::currentPath();
    if (newPath == oldPath || sessionlog::previousPath() != oldPath) {
        failFreshLog(QStringLiteral("current/previous not moved on: %1 / %2").arg(newPath, sessionlog::previousPath()));
        return;
    }
    auto* status = window->findChild<QStatusBar*>();
    if (status != nullptr && status->isVisible() && status->currentMessage() != uiText("Started a fresh log")) {
        failFreshLog(QStringLiteral("status bar says \"%1\"").arg(status->currentMessage()));
        return;
    }
    if (!sessionlog::waitForFreshLog(kWrittenMs)) {
        failFreshLog(QStringLiteral("the switch wasn't made"));
        return;
    }
    const QStringList oldLines = readLogFile(oldPath).trimmed().split(QLatin1Char('\n'));
    const QString last = oldLines.last();
    if (!last.contains(QLatin1String(sessionlog::kEndWords)) || !last.contains(QFileInfo(newPath).fileName())) {
        failFreshLog(QStringLiteral("the old log ends with \"%1\"").arg(last));
        return;
    }
    if (!oldLines.join(QLatin1Char('\n')).contains(QLatin1String("[perf] "))) {
        failFreshLog(QStringLiteral("no [perf] line in the old log"));
        return;
    }
    QTimer::singleShot(freshLogSecondLookMs(qgetenv("TANDRA_LOG_PERF_MS")), window,
                       [newPath] { freshLogSecondLook(newPath); });
}

HookRow freshLogRow() {
    HookRow row;
    row.name = QStringLiteral("--fresh-log-check");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.combinable = true;
    row.exitCodes = {0, 1};
    row.arm = [](HookFrame& frame, const QString&) {
        if (QWidget* window = frame.window) {
            QTimer::singleShot(kFirstLookMs, window, [window] { freshLogFirstLook(window); });
        }
    };
    return row;
}

}  // namespace

std::optional<QString> freshLogProblem(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList opening{QStringLiteral(": Tandra Studio log, started "),
                              QStringLiteral(": Started fresh mid-session (Help › Start a Fresh Log): Studio has been "
                                             "running for "),
                              QStringLiteral(": Previous log (this session's, until now): ")};
    for (qsizetype i = 0; i < opening.size(); ++i) {
        const QString line = i < lines.size() ? lines.at(i) : QString();
        if (!line.contains(opening.at(i))) {
            return QStringLiteral("line %1 of the new log is \"%2\"").arg(i + 1).arg(line);
        }
    }
    for (const QString& wanted : {QStringLiteral("[info] Tandra Studio "), QStringLiteral("[info] OS: "),
                                  QStringLiteral("[info] Graphics: "), QStringLiteral("[info] Collection \""),
                                  QStringLiteral("[perf] ")}) {
        if (!text.contains(wanted)) {
            return QStringLiteral("the new log has no \"%1\"").arg(wanted);
        }
    }
    return std::nullopt;
}

int freshLogSecondLookMs(const QByteArray& perfSetting) {
    return std::max(perfSetting.toInt(), kShortestPerfMs) * 2 + 500;
}

std::vector<HookRow> freshLogHooks() {
    return {freshLogRow()};
}

}  // namespace tandra::selftest
