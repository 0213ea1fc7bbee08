#pragma once
// The program's side of crash reporting: the report and dump named after the session log, the
// restart after a crash, and what the previous session left behind (a crash report, or a log
// without its end line) turned into notes for the new log. No crash library is built in: every
// call into it answers 0, so nothing is installed and no restart is ever armed.

#include <QString>
#include <QStringList>

namespace tandra::crash {

void installForLog(const QString& logPath);
void moveToLog(const QString& logPath);
// False while no crash library runs (always, here).
bool armRestart(bool arm, const QStringList& arguments);

// The notes for the new log; merges a report the dying process left into its log.
QStringList notePreviousSession(const QString& previousLogPath);
qint64 previousCrashTime();
bool previousLogUnended();
qint64 previousLogStopTime();

// The calling thread's stack, one "  #i module+0xoffset" line per frame.
QString stackText(int skip);
// True when the process has ended within the time (or never was).
bool waitForProcessExit(qint64 pid, int milliseconds);

QString reportPathFor(const QString& logPath);
QString dumpPathFor(const QString& logPath);
// One argument quoted the way Windows programs split their command lines.
QString quoteArgument(const QString& argument);

}  // namespace tandra::crash
