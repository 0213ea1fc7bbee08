#include "diagnostics/log_actions.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QRect>
#include <QStatusBar>
#include <QToolTip>
#include <QUrl>

#include "diagnostics/session_log.h"

namespace tandra::logupload {
namespace {

QString trLog(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QString noLogText() {
    return trLog("Studio isn't keeping a log file this session.");
}

// A plain-text box: a log's path is shown as written, never read as markup.
void showLogBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Opens the folder that holds a file, or the folder itself, in the file manager.
bool revealInFileManager(const QString& path, QString* error) {
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        return true;
    }
    *error = trLog("Couldn't open the file manager on %1.").arg(folder);
    return false;
}

}  // namespace

QString logFilesTarget(const QString& current, const QString& folder) {
    if (!current.isEmpty() && QFileInfo::exists(current)) {
        return current;
    }
    return folder;
}

void showLogFiles(QWidget* parent) {
    const QString target = logFilesTarget(sessionlog::currentPath(), sessionlog::folder());
    QString error;
    if (target.isEmpty() || !revealInFileManager(target, &error)) {
        showLogBox(parent, QMessageBox::Information, trLog("Log Files"),
                   error.isEmpty() ? noLogText() : error);
    }
}

void startFreshLog(QWidget* parent, const sessionlog::OpenCollection* open) {
    QString error;
    QString message;
    if (sessionlog::startFresh(open, &error)) {
        message = trLog("Started a fresh log");
    } else {
        message = trLog("Couldn't start a fresh log: %1").arg(error);
        qWarning().noquote() << "Start a Fresh Log:" << error;
    }
    QStatusBar* bar = nullptr;
    if (auto* window = qobject_cast<QMainWindow*>(parent ? parent->window() : nullptr)) {
        bar = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    }
    if (bar != nullptr && bar->isVisible()) {
        bar->showMessage(message, 5000);
    } else {
        QToolTip::showText(QCursor::pos(), message, parent, QRect(), 4000);
    }
}

void upload(QWidget* parent, bool previous) {
    const QString path = previous ? sessionlog::previousPath() : sessionlog::currentPath();
    const QString title = trLog("Upload Log");
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        showLogBox(parent, QMessageBox::Information, title,
                   previous ? trLog("There's no log from a previous session.") : noLogText());
        return;
    }
    // Nothing here can send the file: say so, and where the log is, rather than pretend.
    const QString failure =
        trLog("this Studio has no log service to send it to. The log is at %1").arg(path);
    qWarning().noquote() << "Log upload failed:" << failure;
    showLogBox(parent, QMessageBox::Warning, title,
               trLog("Couldn't upload the log: %1").arg(failure));
}

}  // namespace tandra::logupload
