#include "shell/later_launches.h"

#include <QDebug>
#include <QTimer>

#include "diagnostics/own_files.h"
#include "diagnostics/single_instance.h"
#include "window/main_window.h"

namespace tandra {

void listenForLaterLaunches(MainWindow* window, const QString& serverName) {
    single::listenOn(
        serverName, window,
        [window](const QStringList& paths) {
            for (const QString& path : paths) {
                qInfo().noquote() << "opening, handed over by another launch:" << path;
                window->openFile(path);
            }
        },
        [window] {
            qInfo().noquote() << "Studio was started again: this one comes to the front";
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->activateWindow();
        });
    single::installFileOpenFilter(window, [window](const QString& path) {
        if (ownfiles::isOwnFile(path)) {
            // Opened after the event is done with: opening may show a dialog of its own.
            QTimer::singleShot(0, window, [window, path] {
                qInfo().noquote() << "opening, handed over by the system:" << path;
                window->openFile(path);
            });
        }
    });
}

}  // namespace tandra
