#pragma once
// The command batches of the scenes dock's entries, built from the snapshot alone.

#include <QString>
#include <QStringList>

#include "panels/layer_batches.h"

namespace tandra {

class StateReaders;

// A new empty scene named "Scene" (or the next free "Scene N"), right after `afterId` in the
// scene list (at the end when empty or unknown), put on air on the main canvas.
Batch addSceneBatch(const StateReaders& state, const QString& sceneId, const QString& afterId);
// The name of a copy: "<name> (copy)", then "(copy 2)", "(copy 3)" ... the first that no
// source or scene has in any letter case; a copy's copy counts on from its number.
QString copyName(const StateReaders& state, const QString& base);
// How many layers, in every scene and layout, show the scene.
int placementCount(const StateReaders& state, const QString& sceneId);
// What deleting the scene asks: its name, the placements that go with it, and the sources.
QString deleteSceneQuestion(const QString& name, int placements);
// A copy of the scene with its layers, right after it, named by `copyName`.
Batch duplicateSceneBatch(const StateReaders& state, const QString& sceneId, const QString& newId);
// A scene row dragged in the list (`order` as the list shows it, top first, dividers too):
// `where` 1 above the target row, 2 below it, 3 on the empty space after the rows. Empty when
// nothing moves.
Batch sceneMoveBatch(const QStringList& order, const QString& sceneId, const QString& targetId,
                     int where);
// The scene's deletion, then the release of the sources only its layers showed (`release`, the
// core client's release of the scene's layers).
Batch deleteSceneBatch(const StateReaders& state, const QString& sceneId,
                       const QJsonObject& release);

}  // namespace tandra
