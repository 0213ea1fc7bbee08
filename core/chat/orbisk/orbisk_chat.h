#pragma once
// The front of the Orbisk service chat: the start that launches its worker and gives the handle
// the core keeps (lock "orbisk"), and the operations that queue commands for the connection —
// send (optionally as a reply), clear, time out, ban, unban, pin, unpin, delete — plus the one
// deletion made at once. A command queued after the worker ended is dropped silently.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "chat/orbisk/orbisk_chat_workers.h"
#include "chat/workers/worker_thread.h"

namespace tandra::chat {

struct OrbiskChatHandle {
    Sender<OrbiskChatCommand> sender;
    std::string base;
    StopFlag stop;
    OrbiskCredentialsSource credentials;
    std::optional<WorkerHandle> worker;  // none when the thread could not start
    ApiRoad road;
};

OrbiskChatHandle start_orbisk_chat(std::string base, OrbiskCredentialsSource credentials,
                                   std::shared_ptr<ChatBus> bus, OrbiskConnector connector);

void send_orbisk_message(const OrbiskChatHandle& handle, std::string text,
                         std::optional<ChatReplyTo> reply_to);
void clear_orbisk_chat(const OrbiskChatHandle& handle);
// Action 0 times out (for 1 s to 14 days), 1 bans, any other unbans.
void moderate_orbisk_user(const OrbiskChatHandle& handle, std::string_view user, int action,
                          uint64_t duration_s);
void pin_orbisk_message(const OrbiskChatHandle& handle, const ChatEvent& event);
void unpin_orbisk_message(const OrbiskChatHandle& handle);
void queue_orbisk_message_delete(const OrbiskChatHandle& handle, std::string native_id);
// None when the service accepted the deletion; blocks for the request (at most 15 s).
std::optional<std::string> delete_orbisk_message_now(const OrbiskChatHandle& handle,
                                                     const std::string& native_id);

inline constexpr std::string_view orbisk_not_a_command = "not a chat command";
inline constexpr std::string_view orbisk_not_connected = "Orbisk chat isn't connected";
inline constexpr std::string_view orbisk_no_answer = "Orbisk chat didn't answer";

// Sends a slash command as a chat message and waits at most `wait` for the service's answer
// (the first value of its acknowledgement).
std::expected<json::Value, std::string> send_chat_command(const Sender<OrbiskChatCommand>& chat,
                                                          std::string text,
                                                          std::chrono::milliseconds wait);
// Queues the raid-control event {"sessionId", "action"}; whether it was queued.
bool send_raid_control(const Sender<OrbiskChatCommand>& chat, std::string session_id,
                       std::string action);

}  // namespace tandra::chat
