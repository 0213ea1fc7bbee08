#pragma once
// The test program's own core_stream_info_request: answers scripted per action, every request
// logged, and what is not scripted handed on to the core's entry. The platforms' side of stream
// info needs signed-in accounts, which a test does not have.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace tandra::testing_support {

using StreamInfoScript = std::function<QByteArray(const QString& argument)>;

// Answers `action` with the script from now on (a held script may block its caller).
void scriptStreamInfo(const QString& action, StreamInfoScript script);
void scriptStreamInfo(const QString& action, const QByteArray& answer);
// Forgets every script and the log.
void resetStreamInfo();
// The requests so far, in order: (action, argument).
QList<QPair<QString, QString>> streamInfoRequests();
// The arguments of one action's requests, in order.
QStringList streamInfoArguments(const QString& action);

}  // namespace tandra::testing_support
