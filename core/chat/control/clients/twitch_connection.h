#pragma once
// A Twitch destination's chat (the events worker and the send worker over the Twitch client) as
// a chat control connection.

#include <memory>
#include <string>

#include "chat/control/platform_connection.h"
#include "chat/twitch/twitch_chat_handle.h"

namespace tandra::chat {

// The connection over a running chat.
std::shared_ptr<PlatformConnection> twitch_chat_connection(TwitchChatHandle handle,
                                                           std::shared_ptr<ChatBus> bus);

// `client_id`: the Twitch application's; renewed tokens go back through the request's saver.
std::shared_ptr<PlatformConnection> start_twitch_connection(ConnectionRequest request,
                                                            std::string client_id,
                                                            std::shared_ptr<ChatBus> bus);

}  // namespace tandra::chat
