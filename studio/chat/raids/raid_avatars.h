#pragma once
// Round avatars of raid targets: the picture from the core's picture store cut to a circle (kept
// in the pixmap cache per size, ratio and address), or the name's initial on the accent colour
// while the picture is not there.

#include <QJsonObject>
#include <QPixmap>
#include <QString>

#include "chat/chat_core.h"

namespace tandra::chat {

// Null while the store does not hold the picture.
QPixmap avatarPixmap(const ChatCoreEntries& core, const QString& address, int size, double ratio);
QPixmap initialsAvatar(const QString& name, int size, double ratio);
QPixmap targetAvatar(const ChatCoreEntries& core, const QJsonObject& target, int size, double ratio);

}  // namespace tandra::chat
