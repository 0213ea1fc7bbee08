#pragma once
// The channel a destination's chat events carry: the destination's name in its settings, else
// its id.

#include <string>

#include "chat/control/platform_connection.h"

namespace tandra::chat {

std::string destination_channel(const ConnectionRequest& request);

}  // namespace tandra::chat
