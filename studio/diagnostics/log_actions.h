#pragma once
// The Help menu's log entries: showing the log files, starting a fresh log mid-session, and
// handing a log to the makers. Each tells the user what happened; none fails silently.

#include <QString>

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
// Hands the current or the previous log to the makers. This build has no log service, so a log
// that exists is never sent: the user learns where it is to pass it on.
void upload(QWidget* parent, bool previous);

}  // namespace tandra::logupload
