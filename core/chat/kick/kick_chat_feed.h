#pragma once
// Kick's realtime chat feed (the Pusher Channels protocol, version 7, subscribed to the channel's
// chatroom with the credentials Kick's web site hands out), from which only bans and message
// deletions are taken and marked on the chat bus. One connection after another, with back-off,
// until the stop flag is set; every connection asks for fresh credentials.

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>

#include "chat/workers/api_call.h"
#include "chat/workers/stoppable_wait.h"
#include "net/ws/ws_connection.h"

namespace tandra::chat {

class ChatBus;

struct KickChatFeedSettings {
    std::string web_base = "https://kick.com";  // its realtime credentials
    ApiRoad road;
    // "wss://ws-" + cluster + this + "/app/" + key ...
    std::string realtime_host_suffix = ".pusher.com";
    // Tests: the whole address before "/app/"; "{cluster}" stands for the cluster.
    std::string realtime_base_override;
    // Used when Kick's web site gives no credentials.
    std::string fallback_app_key = "eb1d5f283081a78b932c";
    std::string fallback_cluster = "us2";
    net::WsOptions options;
    std::chrono::milliseconds quiet_limit{360000};
};

// 1 to `max_length` bytes of ASCII letters, digits and "-".
bool is_plain_token(std::string_view text, size_t max_length);

// A version 4 UUID's form of 16 random bytes.
std::string realtime_client_id(const std::vector<uint8_t>& bytes);

// Success: ended by the stop flag; else why it ended.
std::expected<void, std::string> run_kick_chat_connection(uint64_t chatroom,
                                                          const std::string& channel, ChatBus& bus,
                                                          const StopFlag& stop,
                                                          const KickChatFeedSettings& settings);

// Waits 2 s after a connection that lasted over a minute, else the back-off (2, 4 ... 60 s).
void run_kick_chat_feed(uint64_t chatroom, const std::string& channel, ChatBus& bus,
                        const StopFlag& stop, const KickChatFeedSettings& settings);

// A local line in the Kick chat, marked as the studio's own.
void post_kick_notice(ChatBus& bus, const std::string& channel, const std::string& text);

}  // namespace tandra::chat
