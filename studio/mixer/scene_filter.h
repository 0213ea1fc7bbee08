#pragma once
// Which sources the mixer shows while it shows only the scene on air: those of the main canvas's
// program scene and of the active vertical canvas's, nested scenes included (16 levels at most),
// and the split rows of those sources. And how many scenes hold a source.

#include <QSet>
#include <QString>

namespace tandra {

class StateReaders;

QSet<QString> onAirSources(const StateReaders& state);

// How many scenes hold the source in a layer of their own (on the main canvas, or on the vertical
// canvas's layout of the scene), and how many scenes the collection has.
struct SceneUsage {
    int holding = 0;
    int scenes = 0;
};
SceneUsage sceneUsage(const StateReaders& state, const QString& sourceId);

}  // namespace tandra
