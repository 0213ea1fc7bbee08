#pragma once
// A studio that holds the hand-off socket but never answers: the launch asks the user whether to
// end it, ends it (and any other copy named) and starts fresh, or stops.

#include <QList>
#include <QString>

class QWidget;

namespace tandra::single {

struct ProcessEntry {
    qint64 pid = 0;
    QString programPath;  // empty when it can't be read
};

enum class StuckCase : int { Launch = 0, Update = 1 };

// The other processes that run this process's program file.
QList<qint64> otherInstances();
QList<ProcessEntry> processList();
QString processImagePath(qint64 pid);
QList<qint64> instancesOf(const QList<ProcessEntry>& entries, const QString& programPath,
                          qint64 leaveOut, bool windowsRules);
bool samePath(const QString& a, const QString& b, bool windowsRules);
QString normalizedPath(bool windowsRules, const QString& path);
// Whether the process runs a program file of this process's file name.
bool isSameProgram(qint64 pid);
// False when one of its windows doesn't answer in time (no window walk here: true).
bool isResponding(qint64 pid, int milliseconds);

// Asks the user (or the test answer) and ends the processes; true when every one was ended.
bool askToEndStuck(QWidget* parent, StuckCase which, const QList<qint64>& pids, bool responding,
                   QString* report);
bool endStuckProcesses(const QList<qint64>& pids, QString* report);
// Ends one process and waits up to `waitMs` for it to go; notes say what went wrong.
bool endProcess(qint64 pid, int waitMs, const QString& dumpPath, QString& notes);
// Beside the current log (or the data folder's newest log), ".hang-ended.dmp"; empty without.
QString hangEndedDumpPath();
void appendDetail(QString& text, const QString& entry);

// The launch case as start-up runs it after a hand-off that got no answer: true when this
// launch starts fresh. `message` is the line start-up logs once its log has started.
bool handleStuckLaunch(qint64 serverPid, QString& message);

}  // namespace tandra::single
