#include "library/gallery/gallery_records.h"

#include <QJsonDocument>
#include <QSettings>

namespace tandra::gallery {

namespace {

constexpr char kGroup[] = "gallery/installed";

}  // namespace

QJsonObject installedRecord(const QSettings& settings, const QString& id) {
    const QString text = settings.value(QStringLiteral("%1/%2").arg(QLatin1String(kGroup), id)).toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QHash<QString, QJsonObject> installedRecords(QSettings& settings) {
    settings.beginGroup(QLatin1String(kGroup));
    const QStringList ids = settings.childKeys();
    settings.endGroup();
    QHash<QString, QJsonObject> records;
    for (const QString& id : ids) {
        records.insert(id, installedRecord(settings, id));
    }
    return records;
}

}  // namespace tandra::gallery
