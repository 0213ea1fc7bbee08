#pragma once
// A Rumble destination's chat (a poller of its Live Stream API address) as a chat control
// connection. Rumble takes no chat or moderation from here.

#include <memory>

#include "chat/control/platform_connection.h"
#include "chat/workers/api_call.h"

namespace tandra::chat {

std::shared_ptr<PlatformConnection> start_rumble_connection(ConnectionRequest request,
                                                            std::shared_ptr<ChatBus> bus,
                                                            ApiRoad road = {});

}  // namespace tandra::chat
