#include "chat/saved_destinations.h"

#include <QJsonDocument>
#include <QSettings>
#include <QVariant>

namespace tandra::chat {

QJsonArray savedDestinations() {
    const QVariant saved = QSettings().value(QStringLiteral("destinations/platforms"));
    if (saved.typeId() == QMetaType::QString || saved.typeId() == QMetaType::QByteArray) {
        return QJsonDocument::fromJson(saved.toByteArray()).array();
    }
    return saved.toJsonArray();
}

}  // namespace tandra::chat
