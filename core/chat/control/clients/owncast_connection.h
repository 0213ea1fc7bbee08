#pragma once
// An Owncast destination's chat client as a chat control connection.

#include <memory>

#include "chat/control/platform_connection.h"
#include "chat/owncast/owncast_client.h"

namespace tandra::chat {

// The client is started with the request's server, tokens and reader-token saver; the channel of
// its events is the destination's name in its settings (else its id).
std::shared_ptr<PlatformConnection> start_owncast_connection(ConnectionRequest request,
                                                             std::shared_ptr<ChatBus> bus,
                                                             net::WsOptions ws = {},
                                                             OwncastTiming timing = {});

}  // namespace tandra::chat
