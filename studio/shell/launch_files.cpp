#include "shell/launch_files.h"

#include <QDebug>
#include <QTimer>

#include "selftest/harness/switches.h"
#include "window/main_window.h"

namespace tandra {

namespace {
constexpr int kOpenAfterMs = 900;
constexpr int kToastAfterMs = 1000;
constexpr int kToastShownMs = 600000;
}  // namespace

void openLaunchFilesLater(MainWindow* window, const QStringList& files, const QStringList& arguments) {
    for (const QString& path : files) {
        QTimer::singleShot(kOpenAfterMs, window, [window, path] {
            qInfo().noquote() << "opening, named at launch:" << path;
            window->openFile(path);
        });
    }
    const QString toast = selftest::switchValue(arguments, QStringLiteral("--toast"));
    if (!toast.isEmpty()) {
        QTimer::singleShot(kToastAfterMs, window, [window, toast] { window->showToast(toast, kToastShownMs); });
    }
}

}  // namespace tandra
