#include "chat/chat_services.h"

#include "answers/emote_answers.h"
#include "chat/image_workers.h"

namespace tandra::chat {

ChatServices& process_chat_services() {
    static ChatServices* services = new ChatServices();
    return *services;
}

std::function<void(const std::string&, const std::string&)> channel_emote_loads(
    ChatPlatform platform) {
    return [platform](const std::string& channel, const std::string& user_id) {
        (void)process_chat_services().emote_loads.ensure_channel_emotes(platform, channel, user_id);
    };
}

void stop_chat_service_threads() {
    process_chat_services().emote_loads.stop();
    (void)stop_emote_fetch_threads();
    (void)stop_chat_image_workers();
}

}  // namespace tandra::chat
