#pragma once
// The card about one chat author: picture, name, pronouns, platform and roles, their messages of
// this stream (following the dock's rows live), copying the name and, on the streamer's own
// Orbisk channel, a ten-minute time-out or a ban.

#include <QJsonObject>

class QDialog;

namespace tandra::chat {

class ChatDock;

QDialog* openAuthorCard(ChatDock* dock, const QJsonObject& row);

}  // namespace tandra::chat
