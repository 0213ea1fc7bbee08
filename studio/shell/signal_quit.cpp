#include "shell/signal_quit.h"

#include <QCoreApplication>
#include <QDebug>

#include "diagnostics/quit_signals.h"
#include "diagnostics/quit_watchdog.h"
#include "diagnostics/shutdown.h"
#include "window/window_floor.h"

namespace tandra {

void quitForSignal(int signal) {
    if (shutdown::watching() && !shutdown::refusable()) {
        return;
    }
    const QString name = shutdown::signalName(signal);
    qInfo().noquote()
        << QStringLiteral("shutdown: %1: Studio quits as its Quit does, asking nothing").arg(name);
    shutdown::begin(QStringLiteral("quit on %1").arg(name), QuitThroughMainWindow::kQuitLimitMs, 0,
                    false);
    shutdown::rejectOpenDialogs();
    QCoreApplication::quit();
}

}  // namespace tandra
