#pragma once
// The chat rows a remote client asks to see ("render_chat"), painted by the dock's own row
// painter into transparent PNG pictures at the client's width and pixel density, with a short
// run of animation frames when asked. Painting runs on the GUI thread, so one request paints a
// bounded number of pictures: rows past the budget are left out and the answer says so.

#include <QJsonObject>

#include "chat/chat_core.h"

namespace tandra::chat {

// Rows one request may paint, and pictures (rows and their frames together).
inline constexpr int remoteRowCap = 60;
inline constexpr int remotePictureCap = 600;

QJsonObject renderChatRows(const QJsonObject& request, const ChatCoreEntries& core);

}  // namespace tandra::chat
