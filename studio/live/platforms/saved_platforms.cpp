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

void markKeySaved(const QString& id) {
    QJsonArray list = savedPlatforms();
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject record = list[i].toObject();
        if (record.value(QStringLiteral("id")).toString() == id) {
            record.insert(QStringLiteral("key_saved"), true);
            list[i] = record;
            setSavedPlatforms(list);
            return;
        }
    }
}

}  // namespace tandra
