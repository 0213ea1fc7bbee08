#pragma once
// Finding a layer of the edited scene by id, in that scene or inside the scenes its layers show.

#include <QJsonObject>
#include <QString>

namespace tandra {

class StateReaders;

// The layer's record; an empty object when the edited scene holds no such layer at any depth.
QJsonObject findEditedLayer(const StateReaders& state, const QString& itemId);

}  // namespace tandra
