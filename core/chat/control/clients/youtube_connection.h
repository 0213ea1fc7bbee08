#pragma once
// A YouTube destination's chat (the chat reader and the action worker over one YouTube client)
// as a chat control connection.

#include <memory>

#include "chat/control/platform_connection.h"

namespace tandra::chat {

// Renewed tokens go back through the request's saver; a destination that is on air now starts
// following its live broadcast at once.
std::shared_ptr<PlatformConnection> start_youtube_connection(ConnectionRequest request,
                                                             std::shared_ptr<ChatBus> bus);

}  // namespace tandra::chat
