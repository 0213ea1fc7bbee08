#include "looks/chat_theme_store.h"

#include <QJsonDocument>
#include <QSettings>

namespace tandra {

namespace {

const char* const kStoreKey = "chat/themes";

}  // namespace

QJsonArray loadChatThemes() {
    const QSettings settings;
    const QJsonDocument document =
        QJsonDocument::fromJson(settings.value(kStoreKey).toByteArray());
    return document.isArray() ? document.array() : QJsonArray();
}

bool saveChatThemes(const QJsonArray& themes) {
    QSettings settings;
    settings.setValue(kStoreKey, QJsonDocument(themes).toJson(QJsonDocument::Compact));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QJsonArray withoutChatTheme(const QJsonArray& themes, const QString& name) {
    QJsonArray kept;
    for (const QJsonValue& theme : themes) {
        if (theme.toObject().value("name").toString() != name || !theme.isObject()) {
            kept.append(theme);
        }
    }
    return kept;
}

QJsonArray withChatTheme(QJsonArray themes, const QString& name, const QJsonObject& props) {
    themes = withoutChatTheme(themes, name);
    themes.append(QJsonObject{{"name", name}, {"props", props}});
    return themes;
}

}  // namespace tandra
