#pragma once
// The record the gallery keeps of each theme it installed: under "gallery/installed/<item id>",
// the compact JSON of {"version", "sha256", "theme", "theme_sha256"}.

#include <QHash>
#include <QJsonObject>
#include <QString>

class QSettings;

namespace tandra::gallery {

// {} when the value is missing or is not a JSON object.
QJsonObject installedRecord(const QSettings& settings, const QString& id);
// Every record, keyed by item id.
QHash<QString, QJsonObject> installedRecords(QSettings& settings);

}  // namespace tandra::gallery
