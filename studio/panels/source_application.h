#pragma once
// The application an application-audio source follows: the ones the collection's sources
// already capture, and pointing a source at another one.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {

class CoreClient;
class StateReaders;

// One element per source whose "application" value holds an application, in collection order.
QJsonArray capturedApplications(const StateReaders& state);
// The source follows `application` from now on, one undoable step "Application"; nothing for an
// empty id or one that names no source. True when committed.
bool setSourceApplication(CoreClient& client, const QString& sourceId,
                          const QJsonObject& application);

}  // namespace tandra
