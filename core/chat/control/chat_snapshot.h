#pragma once
// The chat dock's full view of the bus: {"cleared", "connections", "featured", "pinned", "rows",
// "seq"}, each part copied under the bus's lock in turn; "seq" belongs to "rows", so the next
// change query replays whatever is newer.

#include "json/value.h"

namespace tandra::chat {

class ChatBus;

json::Value chat_snapshot(const ChatBus& bus);

}  // namespace tandra::chat
