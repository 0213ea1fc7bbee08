#include "settings/reveal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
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

bool openLocalFolder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool systemLaunch(const QString& shown, bool folder) {
#ifdef Q_OS_WIN
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    explorer.setNativeArguments(folder ? QStringLiteral("\"%1\"").arg(shown)
                                       : QStringLiteral("/select,\"%1\"").arg(shown));
    return explorer.startDetached();
#else
    const QString path = QDir::fromNativeSeparators(shown);
    if (!folder) {
        // The file manager that offers it selects the item in its folder; one that turns the
        // request down, or none at all, leaves the folder that holds it to open.
        const QString holder = QFileInfo(path).absolutePath();
        if (showItemOnBus(QDBusConnection::sessionBus(), path, [holder] { openLocalFolder(holder); })) {
            return true;
        }
        return openLocalFolder(holder);
    }
    return openLocalFolder(path);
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
        // A folder too is shown selected in the folder above it.
        return {QDir::toNativeSeparators(file.absoluteFilePath()), false, {}};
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

bool showItemOnBus(QDBusConnection bus, const QString& path, std::function<void()> refused) {
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (names == nullptr) {
        return false;
    }
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    bool offered = names->isServiceRegistered(service).value();
    if (!offered) {
        const QDBusReply<QStringList> activatable = names->call(QStringLiteral("ListActivatableNames"));
        offered = activatable.isValid() && activatable.value().contains(service);
    }
    if (!offered) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       service, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Not waited for: a file manager started for the call may take a while to answer.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [refused = std::move(refused)](QDBusPendingCallWatcher* done) {
                         if (done->isError() && refused) {
                             refused();
                         }
                         done->deleteLater();
                     });
    return true;
}

void setRevealLauncher(RevealLauncher installed) {
    launcher() = std::move(installed);
}

}  // namespace tandra
