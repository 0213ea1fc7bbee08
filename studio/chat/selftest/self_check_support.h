#pragma once
// What both chat self-checks share: pumping the event loop for a while, and pictures of their own
// written into the report folder for the core's picture store to read.

#include <QColor>
#include <QSize>
#include <QString>

#include "chat/chat_core.h"

namespace tandra::chat::selfcheck {

// Handles events in slices of at most 10 ms, with 4 ms naps, until `ms` have passed.
void pumpFor(int ms);
// Writes `path` as one flat colour and lets the picture store read it; its "file://" address.
QString writeFlatPicture(const ChatCoreEntries& core, const QString& path, QSize size, const QColor& colour);
QString allowedAddress(const ChatCoreEntries& core, const QString& path);

}  // namespace tandra::chat::selfcheck
