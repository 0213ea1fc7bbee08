#pragma once
// Where free-placed layers sit: position (in pixels of the frame that holds them), scale and
// rotation as pure descriptions, and the "set_transform" batch one field's edit sends.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include "inspector/form_field.h"

namespace tandra {

// The layer's free transform; empty for a layer that fills its frame.
QJsonObject freeTransform(const QJsonObject& item);

// X, Y, width and height scale, rotation (fields 0 to 4) of the first layer that has a free
// transform, marked mixed where the others differ; empty when none has one.
QList<FormField> placementForm(const QList<QJsonObject>& items, double frameHeight);

// The transform with field `index` set to the shown value; false (nothing to send) for a scale
// too small to keep or a layer without a free transform.
bool editTransform(QJsonObject& transform, int index, double shown, double frameHeight);

// One "set_transform" per layer with a free transform, each edited on that field.
QJsonArray placementCommands(const QList<QJsonObject>& items, int index, double shown,
                             double frameHeight);

// Skew and the 3D turn of the layer's free transform, in degrees: "skew", "yaw", "pitch", "roll"
// and "fov" (45 when none is kept); empty for a layer without a free transform.
QList<FormField> turnForm(const QJsonObject& item);
// The transform with that turn value set; a value at its neutral (0, a perspective of 45) is
// removed, and a 3D turn left empty goes. False for another key or no free transform.
bool editTurn(QJsonObject& transform, const QString& key, double shown);
// The transform laid flat: its 3D turn (with its depth) gone; false when it had none.
bool resetTurn(QJsonObject& transform);

}  // namespace tandra
