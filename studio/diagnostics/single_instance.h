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
