#pragma once
// The six chat themes every chat overlay offers, in the order the Theme row lists them.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace tandra {

using ChatTheme = std::pair<QString, QJsonObject>;

// Made afresh on every call, with freshly translated names.
QList<ChatTheme> builtInChatThemes();

}  // namespace tandra
