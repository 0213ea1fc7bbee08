#include "live/platforms/saved_platforms.h"

#include <QJsonDocument>
#include <QSettings>

namespace tandra {
namespace {

const QString kSavedPlatformsKey = QStringLiteral("destinations/platforms");

}  // namespace

QJsonArray savedPlatforms() {
    return QJsonDocument::fromJson(QSettings().value(kSavedPlatformsKey).toByteArray()).array();
}

void setSavedPlatforms(const QJsonArray& list) {
    QSettings().setValue(kSavedPlatformsKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
}

void storeSavedPlatform(const QJsonObject& record) {
    QJsonArray list = savedPlatforms();
    const QJsonValue id = record.value(QStringLiteral("id"));
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].toObject().value(QStringLiteral("id")) == id) {
            list[i] = record;
            setSavedPlatforms(list);
            return;
        }
    }
    list.append(record);
    setSavedPlatforms(list);
}

}  // namespace tandra
