#pragma once
// The readers of typed property values {"t": kind, "v": value} over a record's "props"."values";
// the builders are the sources area's.

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "sources/typed_values.h"

namespace tandra {


// The typed values of a source or filter record ("props"."values"); empty when it has none.
QJsonObject recordValues(const QJsonObject& record);
// One stored value's "v", read as that kind; the fallback when the key is missing or of another
// kind.
QString storedText(const QJsonObject& values, const QString& key, const QString& fallback = {});
double storedFloat(const QJsonObject& values, const QString& key, double fallback);
bool storedBool(const QJsonObject& values, const QString& key, bool fallback);
// "r", "g", "b" read as 0 and "a" as 1 when missing; the fallback when there is no colour.
QColor storedColor(const QJsonObject& values, const QString& key, const QColor& fallback);
QColor colorOf(const QJsonValue& typed, const QColor& fallback);

}  // namespace tandra
