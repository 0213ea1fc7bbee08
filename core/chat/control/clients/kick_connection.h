#pragma once
// A Kick destination's chat (the Kick client's supervisor and send worker) as a chat control
// connection.

#include <memory>

#include "chat/control/platform_connection.h"

namespace tandra::chat {

// Renewed tokens go back through the request's saver; Tandra Connect's base is the sign-in
// relay's (TANDRA_CONNECT may replace it).
std::shared_ptr<PlatformConnection> start_kick_connection(ConnectionRequest request,
                                                          std::shared_ptr<ChatBus> bus);

}  // namespace tandra::chat
