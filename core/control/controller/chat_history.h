#pragma once
// The chat history as JSON values, for a client that opens a chat view.

#include <span>
#include <vector>

#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::control {

// One object per event, in the order given, written by the chat records' own codec; an event the
// codec cannot write is left out. The caller copies the history with the chat bus's
// `history_snapshot` (which holds the bus's lock only while it copies) and passes nothing when
// the studio has no chat bus.
std::vector<json::Value> chat_history_values(std::span<const ChatEvent> history);

}  // namespace tandra::control
