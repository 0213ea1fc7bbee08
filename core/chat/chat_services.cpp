#include "chat/chat_services.h"

namespace tandra::chat {

ChatServices& process_chat_services() {
    static ChatServices* services = new ChatServices();
    return *services;
}

}  // namespace tandra::chat
