#pragma once
// Starting and stopping the Kick chat's threads: the send worker ("tandra-chat-kick-send", let go
// at once: it ends when the chat's command queue loses its last sender) and the supervisor
// ("tandra-chat-kick", kept to be stopped). A thread that cannot start is left out.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "chat/kick/kick_send_worker.h"
#include "chat/kick/kick_supervisor.h"
#include "chat/workers/worker_thread.h"

namespace tandra::chat {

struct KickChatHandle {
    Sender<KickCommand> commands;
    StopFlag stop;
    std::optional<WorkerHandle> supervisor;
    std::optional<WorkerHandle> sender;  // ends when `commands` closes
};

KickChatHandle start_kick_chat(std::string channel, std::shared_ptr<ChatBus> bus,
                               std::shared_ptr<KickClient> client);

// Sets the stop flag, lets the send worker end and waits at most `limit` for the supervisor
// (never call it on a thread that must not wait, or under a lock the workers take); whether the
// supervisor ended in time.
bool stop_kick_chat(KickChatHandle& handle, std::chrono::milliseconds limit);

// The chat's commands, carried out by its send worker; nothing happens on a stopped chat.
void send_kick_message(KickChatHandle& chat, std::string text,
                       std::optional<std::string> reply_to = std::nullopt);
void delete_kick_message(KickChatHandle& chat, std::string message_id);
void ban_kick_user(KickChatHandle& chat, uint64_t user_id);
// Kick times out in whole minutes: rounded up, at least 1 and at most 10080 (a week).
void timeout_kick_user(KickChatHandle& chat, uint64_t user_id, uint64_t seconds);
void unban_kick_user(KickChatHandle& chat, uint64_t user_id);
uint32_t kick_timeout_minutes(uint64_t seconds);

}  // namespace tandra::chat
