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

}  // namespace tandra
