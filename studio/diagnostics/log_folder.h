#pragma once
// The "logs" folder: the running session's three paths, log names after their start time, the
// newest-first order and the clean-up of old logs with the reports and dumps named after them.

#include <QDateTime>
#include <QFileInfo>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tandra::logfolder {

struct SessionPaths {
    QString folder;
    QString current;
    QString previous;
};

// A copy of the session's paths (all empty while no log is kept). Any thread.
SessionPaths paths();
// Replaces all three at once; GUI thread.
void setPaths(const QString& folder, const QString& current, const QString& previous);

// The folder's "*.txt" files, newest first.
QFileInfoList listLogs(const QString& folder);
// True when a is newer: greater base name, else greater copy number.
bool newerLog(const QFileInfo& a, const QFileInfo& b);
// "stamp (n)" gives {stamp, n}; any other base name {base name, 1}.
std::pair<QString, int> splitCopyNumber(const QFileInfo& file);
// "yyyy-MM-dd HH-mm-ss.txt", or "... (n).txt" from 2 on when taken. Not created here.
QString newLogPath(const QString& folder, const QDateTime& time);
// Keeps the 20 newest logs and the 5 newest dumps; removes reports and dumps without their log.
void cleanUp(const QString& folder);
// Moves the running session to a new file that begins with `headLines` (Help › Start a Fresh
// Log); false with the reason in `error` (when given) while the session goes on in its file.
bool moveToFreshFile(const QStringList& headLines, QString* error);
// "%1 h %2 min %3 s", "%1 min %2 s" or "%1 s".
QString formatDuration(qint64 milliseconds);

inline constexpr int kKeptLogs = 20;
inline constexpr int kKeptDumps = 5;

}  // namespace tandra::logfolder
