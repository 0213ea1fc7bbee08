#pragma once
// The same nested-scene path on the other canvas: each scene layer on the way replaced by its
// linked twin wherever the scene holding it has a layout of its own there.

#include <QString>
#include <QStringList>

namespace tandra {

class SceneGeometry;
class StateReaders;

// `path` walks from `editedScene` on the edited canvas (`geometry`). `*ok` is false when a layer
// on the way is missing or has no twin where it needs one; the answer then holds the ids mapped
// so far.
QStringList mapTwinPath(const StateReaders& state, const SceneGeometry& geometry,
                        const QString& editedScene, const QString& otherCanvas,
                        const QStringList& path, bool* ok);

}  // namespace tandra
