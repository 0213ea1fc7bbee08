#pragma once
// The chat rows a remote client asks to see, painted into one picture on the GUI thread: never
// more than remoteRowCap rows (the newest), whatever the request names.

#include <QImage>
#include <QJsonArray>

namespace tandra::chat {

class ChatDelegate;

inline constexpr int remoteRowCap = 60;

struct RemoteRows {
    QImage picture;
    int painted = 0;
};

RemoteRows renderChatRows(const ChatDelegate& delegate, const QJsonArray& rows, int width);

}  // namespace tandra::chat
