#pragma once
// The crop rows of a layer: whole pixels cut off each edge, and the "set_crop" batch.

#include <QJsonObject>
#include <QList>

#include "inspector/form_field.h"

namespace tandra {

// Whether the renderer cuts the crop of a layer of that type ("scene" for a nested scene).
bool typeCrops(const QString& typeId);
// Left, top, right, bottom of the layer's "crop" (a missing edge is 0).
QList<FormField> cropForm(const QJsonObject& item);
// The whole crop with that edge set to the shown pixels (a fraction is dropped).
QJsonObject cropCommand(const QJsonObject& item, const QString& edge, double shown);

}  // namespace tandra
