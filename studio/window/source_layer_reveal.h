#pragma once
// Where the window shows a source's settings when the mixer asks: the first layer of the edited
// scene that shows the source, nested scenes searched breadth first down to 16 levels.

#include <QString>

namespace tandra {

class StateReaders;

// The layer's id; empty when no layer of the edited scene shows the source.
QString sourceLayerIn(const StateReaders& state, const QString& sourceId);

}  // namespace tandra
