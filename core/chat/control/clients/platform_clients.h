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

class ChatControl;

// `service_connector` speaks the service chat's connection; without one the service chat does
// not open.
std::shared_ptr<ChatClients> platform_clients(OrbiskConnector service_connector = {});

// The previews and the service's index are asked at the control's service API base.
ReplayHooks process_replay_hooks(std::shared_ptr<const ChatControl> control = nullptr);

// The process's emote registries behind the chat tools.
ChatToolsHooks process_chat_tools_hooks();

}  // namespace tandra::chat
