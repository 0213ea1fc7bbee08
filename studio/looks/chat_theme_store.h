#pragma once
// The user's own chat themes, kept in the settings store under "chat/themes" (the compact JSON
// text of an array of {"name", "props"}), shared by every chat overlay of every collection.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {

// An empty list for a missing or damaged value.
QJsonArray loadChatThemes();
// Whether the settings store took it.
bool saveChatThemes(const QJsonArray& themes);
// The list without any theme of that name, then that theme at its end.
QJsonArray withChatTheme(QJsonArray themes, const QString& name, const QJsonObject& props);
QJsonArray withoutChatTheme(const QJsonArray& themes, const QString& name);

}  // namespace tandra
