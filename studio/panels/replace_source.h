#pragma once
// Replacing the source a layer shows: the core plans the edit (what the layer carries over, a
// crop scaled to the new size, filters that don't suit the new source), the panel sends the
// plan as one undoable batch and says in one notice what happened on the way.

#include <QJsonObject>
#include <QJsonValue>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tandra {

class CoreClient;
class StateReaders;

// The layer record: under the edited scene first, else in any scene's layouts; empty for none.
QJsonObject findLayer(const StateReaders& state, const QString& itemId);
// A source's natural pixel size (a picture's file, a drawn source's size, a capture's live
// size); none when it cannot be known.
std::optional<QSizeF> naturalSourceSize(const StateReaders& state, const QJsonObject& source);
// {"old": [w, h], "new": [w, h]}, or null when either size is unknown.
QJsonValue replaceSizes(const StateReaders& state, const QJsonObject& oldSource,
                        const QJsonObject& newSource);
// What the user is told after the plan went through.
QString replaceNotice(const QJsonObject& report, const QString& newName);
// The layer shows the existing source instead; true when committed.
bool replaceLayerSource(CoreClient& client, const QString& itemId, const QString& sourceId);
// The layer shows a new source made by `create` (a "create_source" command); true when committed.
bool replaceLayerSourceWithNew(CoreClient& client, const QString& itemId,
                               const QJsonObject& create);

}  // namespace tandra
