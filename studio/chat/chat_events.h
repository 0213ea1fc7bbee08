#pragma once
// Reading one chat row (a chat event as JSON): what kind it is, who wrote it and the sentence
// that names an event.

#include <QJsonObject>
#include <QString>

namespace tandra::chat {

// The member as text, empty when missing or not a string.
QString jsonText(const QJsonObject& object, const QString& key);
// Follows, subscriptions, gifts, support, redemptions, raids and cards.
bool isEventMessage(const QJsonObject& event);
bool isDeleted(const QJsonObject& event);
QString messageKind(const QJsonObject& event);
// The author's display name, else their login.
QString displayName(const QJsonObject& event);
QString eventText(const QJsonObject& event);

}  // namespace tandra::chat
