#pragma once
// Everything the process writes to standard output or standard error, from the front end, the
// core, libraries or child processes, lands in the session log: both descriptors lead into one
// pipe, a reader thread cuts the stream into time-stamped lines and a writer thread writes them
// redacted into the file. Bounded queues keep a slow disk from ever blocking the program.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>

namespace tandra::logcapture {

// Takes the open file when it returns true (closed at stop); false when already running, the
// file is null or the pipe can't be made (the caller keeps and closes the file).
bool start(std::FILE* logFile);
bool isRunning();
// Gives the process its own standard output and error back, drains the lines into the file and
// the echo on standard error (a bounded wait), and closes the file.
void stop();
// Switches the log to `newFile` exactly here in the stream: what was written before ends the
// old file, followed by `closingLine`; `openingLines` begin the new file, then what is written
// after. Takes the file in every case (closed when it returns false).
bool rotate(std::FILE* newFile, const QByteArray& closingLine,
            const QList<QByteArray>& openingLines);
// Waits until every switch asked for so far is done in the files; false after the time-out.
bool waitForRotation(int milliseconds);
// Writes the text's lines straight into the file, flushed when the call returns (a panic report
// may be followed at once by the end of the process). Without a capture, to standard error.
void writeDirect(const QString& text);
// The local time of day, "%02d:%02d:%02d.%03d".
QByteArray timestamp();

inline constexpr std::size_t kLogQueueBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kEchoQueueBytes = 1024 * 1024;

}  // namespace tandra::logcapture
