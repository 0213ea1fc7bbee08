#include "inspector/chrome/reveal.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Reveal", text);
}

bool systemLaunch(const QString& shown, bool folder) {
#ifdef Q_OS_WIN
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    explorer.setNativeArguments(folder ? QStringLiteral("\"%1\"").arg(shown)
                                       : QStringLiteral("/select,\"%1\"").arg(shown));
    return explorer.startDetached();
#else
    // No file manager here is told to select: the folder that holds the file opens.
    const QString open = folder ? shown : QFileInfo(shown).absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(open)));
#endif
}

RevealLauncher& launcher() {
    static RevealLauncher installed;
    return installed;
}

}  // namespace

RevealTarget revealTarget(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) {
        return {{}, false, tr("No file is chosen yet.")};
    }
    const QFileInfo file(trimmed);
    if (file.exists()) {
        return {QDir::toNativeSeparators(file.absoluteFilePath()), file.isDir(), {}};
    }
    // The nearest folder above it that is still there.
    QString folder = file.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder) {
            return {{},
                    false,
                    tr("%1 isn't on this computer, and neither is its folder.")
                        .arg(QDir::toNativeSeparators(file.absoluteFilePath()))};
        }
        folder = above;
    }
    return {QDir::toNativeSeparators(folder), true,
            tr("%1 isn't there any more; showing the nearest folder.").arg(file.fileName())};
}

bool revealPath(const QString& path, QString* message) {
    const RevealTarget target = revealTarget(path);
    if (message != nullptr) {
        *message = target.message;
    }
    if (target.shown.isEmpty()) {
        return false;
    }
    return launcher() ? launcher()(target.shown, target.folder)
                      : systemLaunch(target.shown, target.folder);
}

QString revealActionText() {
    // The file manager by the name this system gives it.
#if defined(Q_OS_WIN)
    return tr("Show in Explorer");
#elif defined(Q_OS_MACOS)
    return tr("Show in Finder");
#else
    return tr("Show in Files");
#endif
}

void revealFor(QWidget* button, const QString& path) {
    QString message;
    revealPath(path, &message);
    if (!message.isEmpty() && button != nullptr) {
        QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), message, button,
                           QRect());
    }
}

void setRevealLauncher(RevealLauncher installed) {
    launcher() = std::move(installed);
}

}  // namespace tandra
