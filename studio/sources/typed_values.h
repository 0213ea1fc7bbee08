#pragma once
// Property values in the collection's typed form {"t": kind, "v": value}, one builder per kind,
// and the snapshot's sources keyed by id.

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tandra {

QJsonObject typedBool(bool on);
QJsonObject typedInt(qint64 value);
// "v" is null when the number is not finite.
QJsonObject typedFloat(double value);
// The texts are written exactly as given: no trimming, no separator or case change.
QJsonObject typedText(const QString& text);
QJsonObject typedPath(const QString& path);
QJsonObject typedEnum(const QString& word);
// {"r", "g", "b", "a"}, each the channel's fraction of full scale in single precision.
QJsonObject typedColor(const QColor& colour);
QJsonObject typedVec2(double x, double y);
// The id, or null when it is empty.
QJsonObject typedNodeRef(const QString& id);
// Any JSON value, carried unchanged for the core to store uninterpreted.
QJsonObject typedOpaque(const QJsonValue& value);

// The collection's "sources" keyed by source id: an object as it stands; an array's elements with
// a non-empty "id" under it, a later one replacing an earlier; {} otherwise.
QJsonObject sourcesById(const QJsonObject& collection);

}  // namespace tandra
