#include "chat/chat_services.h"

namespace tandra::chat {

ChatServices& process_chat_services() {
    static ChatServices* services = new ChatServices();
    return *services;
}

void stop_chat_service_threads() { process_chat_services().emote_loads.stop(); }

}  // namespace tandra::chat
