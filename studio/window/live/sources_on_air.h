#pragma once
// The sources on air: walked from the main canvas's program scene (and the vertical canvas's,
// while it is active) through nested scenes, at most 16 deep, on each canvas's layouts (a scene
// without a layout of its own on the vertical canvas lends its main one). Reads only.

#include <QSet>
#include <QString>

namespace tandra {
class StateReaders;
}

namespace tandra::onair {

QSet<QString> sourcesOnAir(const StateReaders& readers);

}  // namespace tandra::onair
