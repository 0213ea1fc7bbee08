#pragma once
// The streaming destinations the user saved, as the chat reads them to start their chats: the
// setting "destinations/platforms" holds the compact JSON text of an array of records (an array
// kept as such is read too).

#include <QJsonArray>

namespace tandra::chat {

// Empty when the setting is missing or holds no array.
QJsonArray savedDestinations();

}  // namespace tandra::chat
