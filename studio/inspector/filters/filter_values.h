#pragma once
// The readers of one filter's stored values: each gives the caller's default when the key holds
// no value or a value of another kind.

#include <QColor>
#include <QJsonObject>
#include <QString>

namespace tandra {

// filter."props"."values"; empty when either level is missing.
QJsonObject propValues(const QJsonObject& filter);
// Reads the filter's "props" object (not the filter itself).
double propNumber(const QJsonObject& props, const QString& key, double fallback);
QString propString(const QJsonObject& filter, const QString& key, const QString& fallback);
bool propBool(const QJsonObject& filter, const QString& key, bool fallback = false);
QColor propColor(const QJsonObject& filter, const QString& key, const QColor& fallback);

}  // namespace tandra
