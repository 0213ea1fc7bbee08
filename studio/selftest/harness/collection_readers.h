#pragma once
// What a check reads back from the collection after a step, and the list of the steps that failed:
// layers by id or by the source they show, a source's values, the layer order of every scene, and
// fixture files that name other files relative to themselves. None sends a command.

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tandra {
class StateReaders;
}

namespace tandra::selftest {

// Appends `step` to `failures` when the step did not hold.
void expect(QStringList& failures, bool held, const QString& step);
// The edited scene's layer (edited canvas) with exactly that id; empty when none.
QJsonObject itemById(const StateReaders& state, const QString& id);
// The id of the edited scene's first layer showing the source; empty when none.
QString itemForSource(const StateReaders& state, const QString& sourceId);
// The source's typed values ("props" / "values"); empty when missing.
QJsonObject sourceValuesOf(const StateReaders& state, const QString& sourceId);
// Per scene in the collection's order: "|" then the ids of its layers on the edited canvas.
QStringList layerOrderSnapshot(const StateReaders& state);
// The position of the first element whose text is exactly `text`; -1 when none is.
qsizetype indexInJsonArray(const QJsonArray& array, const QString& text);
// The scene after `sceneId` in the collection's "scene_order" (a copy's place); empty when the
// scene is not there or is the last.
QString sceneAfter(const QJsonObject& collection, const QString& sceneId);
// Every text beginning "fixture:" turned into the file URL of the rest under `folder`, through
// arrays and objects; everything else as it was.
QJsonValue resolveFixturePaths(const QJsonValue& value, const QDir& folder);

}  // namespace tandra::selftest
