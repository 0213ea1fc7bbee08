#pragma once
// The Help menu's log entries: showing the log files, starting a fresh log mid-session, and
// handing a log to the makers. Each tells the user what happened; none fails silently.

#include <QByteArray>
#include <QIcon>
#include <QJsonObject>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace tandra::sessionlog {
struct OpenCollection;
}

namespace tandra::logupload {

// Shows the current log, or the logs folder when that file is gone, in the file manager.
void showLogFiles(QWidget* parent);
// What "Show Log Files" opens: the current log while it exists, else the logs folder; empty
// when the session keeps no log.
QString logFilesTarget(const QString& current, const QString& folder);
// Starts a fresh session log (summing up `open` in its head when given) and says so in the
// window's status bar, or in a tooltip at the mouse when it has none showing.
void startFreshLog(QWidget* parent, const sessionlog::OpenCollection* open);
// What an upload reaches outside the front end, installed once at start-up: the log service
// (through the core) and the theme's icon for the link's button.
struct UploadServices {
    // Uploads the log at `path` ("current" or "previous", the studio's version, the system's
    // name): the service's {"url", "expires_at"} or {"error"}. Runs on a worker thread.
    std::function<QJsonObject(const QByteArray& path, const QByteArray& kind,
                              const QByteArray& version, const QByteArray& system)>
        send;
    std::function<QIcon()> linkIcon;
};
void setUploadServices(UploadServices services);

// Hands the current or the previous log to the makers: uploaded from a progress window (one at a
// time), then the link in "Log Uploaded", or why not in a warning.
void upload(QWidget* parent, bool previous);
// The same for the log file at `path`.
void uploadFile(QWidget* parent, const QString& path, bool previous);
// The "Log Uploaded" dialog: the link to copy or open, and the day it works until when
// `expiresAt` is an ISO 8601 time. Not modal; deleted when closed.
QDialog* showUploaded(QWidget* parent, const QString& link, const QString& expiresAt);
// How long an upload may take before the window gives up on it.
inline constexpr int kUploadTimeoutMs = 90000;

}  // namespace tandra::logupload
