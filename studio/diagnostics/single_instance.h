#pragma once
// One profile runs one studio. The first studio listens on a local socket named after the
// profile's data folder; a later launch hands its files, or an activation, over it and ends.

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QLocalSocket;

namespace tandra::single {

enum class HandOffStatus : int {
    Nobody = 0,    // nobody took the connection, or it ended without the answer
    Answered = 1,  // the running studio acts on the request
    Stuck = 2,     // a studio took the connection and never answered
};

struct HandOffResult {
    HandOffStatus status = HandOffStatus::Nobody;
    qint64 serverPid = 0;  // the process holding the server end; 0 when unknown
};

using OpenFiles = std::function<void(const QStringList&)>;
using Activate = std::function<void()>;

// "tandra-studio-" and the first 16 hexadecimal digits of the SHA-256 of the cleaned data folder.
QString serverName();
QString serverNameFor(const QString& dataFolder);

// Makes the server as a child of `parent` on `serverName()`; a studio already listening there
// keeps the name.
void listen(QObject* parent, OpenFiles openFiles, Activate activate);
void listenOn(const QString& name, QObject* parent, OpenFiles openFiles, Activate activate);

// Starts `program` to take this studio's place. The server closes first: a studio that quits
// still answers on it until its loop ends, and the new one would hand its activation back to it
// and end. The new one is told ("--wait-pid" and this process's id) to wait for this one to end
// before it takes the name. When the program can't start, the server listens again. `startedPid`
// receives the new process's id when given.
bool startReplacement(const QString& program, qint64* startedPid = nullptr);
// Stops taking later launches (the server closes) while another studio starts to take this
// one's place: true when it was listening. `takeLaunchesAgain` listens again when that failed.
bool stopTakingLaunches();
void takeLaunchesAgain();
// The arguments that make a new studio wait for this process to end.
QStringList waitForThisProcessArguments();
// The process a launch waits for before it takes the name ("--wait-pid" and its id); 0 for none,
// for a value that is no process id, and for this process itself.
qint64 pidToWaitFor(const QStringList& arguments);
// Turns the platform's file-open events into calls of `open` (an event filter on the
// application, owned by `parent`).
void installFileOpenFilter(QObject* parent, std::function<void(const QString&)> open);

// Hands `files` (none: an activation) to the running studio, with the answer time-out.
HandOffResult handOff(const QStringList& files);
HandOffResult sendToRunning(const QString& name, const QStringList& files, int answerMs);
// How long a launch waits for the answer: 20 s, or TANDRA_TEST_HANDOFF_MS under test hooks.
int answerTimeoutMs();

// Whether a launch with these arguments (program path first) may hand over an activation.
bool canHandOff(const QStringList& arguments);
bool isIgnorableOption(const QString& argument);

qint64 serverProcessId(const QLocalSocket& socket);
bool isListening(const QString& name, int milliseconds);

// The request's and answer's bytes.
QByteArray requestText(const QStringList& files);
inline constexpr qsizetype kMaxRequestBytes = 1024 * 1024;

}  // namespace tandra::single
