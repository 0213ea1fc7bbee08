#pragma once
// Which sources the mixer shows while it shows only the scene on air: those of the main canvas's
// program scene and of the active vertical canvas's, nested scenes included (16 levels at most),
// and the split rows of those sources.

#include <QSet>
#include <QString>

namespace tandra {

class StateReaders;

QSet<QString> onAirSources(const StateReaders& state);

}  // namespace tandra
