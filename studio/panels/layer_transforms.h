#pragma once
// New free transforms for the layer menu's "Center", "Fit to canvas" and "Reset size, rotation
// and skew", computed in the space that holds the layer (the edited scene, or the innermost
// nested scene), on the edited canvas.

#include <QJsonObject>
#include <QSizeF>
#include <QString>

namespace tandra {

class StateReaders;

// How far the layer's border reaches outside its box, in reference pixels.
double borderOutset(const QJsonObject& look);
// The width and height of the space that holds the layer, below the scene `sceneId`.
QSizeF layerSpaceSize(const StateReaders& state, const QString& sceneId, const QJsonObject& item);
// The layer's transform with its box's centre on the centre of its space.
QJsonObject centerTransform(const StateReaders& state, const QString& sceneId,
                            const QJsonObject& item);
// A new transform: a "fit" box as large as the space less the border's reach.
QJsonObject fitTransform(const StateReaders& state, const QString& sceneId,
                         const QJsonObject& item);
// The layer's transform at scale 1, unturned and without skew.
QJsonObject resetTransform(const QJsonObject& item);

}  // namespace tandra
