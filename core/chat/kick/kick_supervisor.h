#pragma once
// The Kick chat's supervisor ("tandra-chat-kick") and its extras thread
// ("tandra-chat-kick-extras"). The supervisor learns the signed-in account and makes sure Kick's
// event subscriptions exist (once), starts the extras thread once, and then runs one event
// session after another, waiting a growing delay after passing faults and a minute when the user
// must sign in again. The extras load the channel's emote sets, find its chat room and run the
// chat room feed until the chat stops. Both report only through the chat bus.

#include <memory>
#include <string>

#include "chat/kick/kick_client.h"
#include "chat/workers/stoppable_wait.h"

namespace tandra::chat {

inline constexpr const char* kick_supervisor_thread = "tandra-chat-kick";
inline constexpr const char* kick_extras_thread = "tandra-chat-kick-extras";

// How the supervisor starts its extras and pauses; tests record them instead.
struct KickSupervision {
    WorkerPause pause = sleeping_pause(std::chrono::milliseconds(50));
    std::function<void(std::string, std::shared_ptr<ChatBus>, StopFlag,
                       std::shared_ptr<KickClient>)>
        start_extras;  // empty: a "tandra-chat-kick-extras" thread the supervisor waits for
};

void run_kick_chat_supervisor(std::string channel, std::shared_ptr<ChatBus> bus, StopFlag stop,
                              std::shared_ptr<KickClient> client, KickSupervision how = {});

void run_kick_extras(std::string channel, std::shared_ptr<ChatBus> bus, StopFlag stop,
                     std::shared_ptr<KickClient> client);

}  // namespace tandra::chat
