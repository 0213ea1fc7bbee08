#pragma once
// The chat clients of this build behind the chat control's factory, and the process's chat
// services behind the replay's hooks. A platform whose client this build does not have yet
// refuses to open with a sentence that says so.

#include <memory>

#include "chat/control/chat_replay.h"
#include "chat/control/chat_tools.h"
#include "chat/control/platform_connection.h"
#include "chat/orbisk/orbisk_chat_workers.h"

namespace tandra::chat {

// `service_connector` speaks the service chat's connection; without one the service chat does
// not open.
std::shared_ptr<ChatClients> platform_clients(OrbiskConnector service_connector = {});

ReplayHooks process_replay_hooks();

// The process's emote registries behind the chat tools.
ChatToolsHooks process_chat_tools_hooks();

}  // namespace tandra::chat
