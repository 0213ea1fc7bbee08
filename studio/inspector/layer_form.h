#pragma once
// The settings one or several layers share (visibility, the preview lock, freezing on air, opacity
// and blend) as pure descriptions, and the batch one edit of them sends.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "inspector/form_field.h"

namespace tandra {

// The rows for the layers' records, the first record's values shown; a row whose value differs
// among the records is marked mixed.
QList<FormField> layerForm(const QList<QJsonObject>& items);

// The commands that set the row's key to what it shows, one per layer, in the given order.
QJsonArray layerCommands(const QStringList& itemIds, const QString& key, const QJsonValue& shown);
// The undo label of that edit; for several layers it is wrapped as "%1 (%n layers)".
QString layerEditLabel(const QString& key, const QJsonValue& shown, int layers);
// The coalescing key of a continuous row's edit ("opacity:" and the first layer's id).
QString layerCoalesceKey(const QString& key, const QStringList& itemIds);

}  // namespace tandra
