#pragma once
// The streaming service's chat client as the chat control's service chat.

#include <memory>
#include <string>

#include "chat/control/platform_connection.h"
#include "chat/orbisk/orbisk_chat_workers.h"

namespace tandra::chat {

// Starts the client's worker ("tandra-chat-orbisk") on the base; it asks `session` for the
// account before every attempt.
std::unique_ptr<ServiceChat> start_service_connection(std::string base,
                                                      ServiceSessionSource session,
                                                      std::shared_ptr<ChatBus> bus,
                                                      OrbiskConnector connector);

}  // namespace tandra::chat
