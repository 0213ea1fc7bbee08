#pragma once
// The chat control the chat entries reach. Every open core holds it: the first core opened makes
// it, a core opened while another is open shares it (the studio opens the next collection before
// it closes the last, and its chats must not drop on the way), and the last core to close stops
// it, waiting for every connection and worker with a bound.

#include <memory>

#include "chat/control/chat_control.h"

namespace tandra {

void attach_chat_control(const void* core);
void detach_chat_control(const void* core);

// The attached control; while no core is open, a closed one that holds nothing and opens nothing.
std::shared_ptr<chat::ChatControl> current_chat_control();

}  // namespace tandra
