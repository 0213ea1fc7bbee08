#pragma once
// The program's side of crash reporting: the report and dump named after the session log, the
// restart after a crash, and what the previous session left behind (a crash report, or a log
// without its end line) turned into notes for the new log. The crash library
// (libtandra-crash.so, beside the studio program or in ../lib) is loaded at the first install, by
// the studio program only and only in a build without sanitizers, which own the crash signals;
// without it every call into it answers 0, so nothing is installed and no restart is ever armed.
// The "dump" is a text file of every thread's stack that its helper writes.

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

// The calling thread's alternate signal stack, so that its stack overflow is reported too; the
// threads the studio starts call it first thing (nothing without the library).
void guardThread();
// Tells the crash helper that the coming end is intended (else it reports an unexpected end).
void noteCleanEnd();
// Asks the crash helper for every thread's stack at `path`: the library's answer (0 without it).
int dumpHang(const QString& path, quint32 threadId, bool mayHold, quint64& kib, quint32& error);

QString reportPathFor(const QString& logPath);
QString dumpPathFor(const QString& logPath);
// One argument quoted the way Windows programs split their command lines.
QString quoteArgument(const QString& argument);

}  // namespace tandra::crash
