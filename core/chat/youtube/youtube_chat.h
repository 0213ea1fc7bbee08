#pragma once
// Starting and stopping one YouTube chat, and what the core does to it while it runs. A chat is
// one YouTubeClient shared by two threads: the chat reader ("tandra-chat-youtube"), which follows
// the broadcast's live chat onto the chat bus, and the action worker ("tandra-chat-youtube-send"),
// which carries out the user's sends, deletions, bans, time-outs and unbans one at a time. The
// handle owns both threads: dropping it stops the reader, closes the action queue and waits for
// both within a bound (their requests are abandoned on stop).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/channel.h"
#include "chat/workers/stoppable_wait.h"
#include "chat/workers/worker_thread.h"
#include "chat/youtube/youtube_actions.h"
#include "chat/youtube/youtube_chat_reader.h"
#include "chat/youtube/youtube_client.h"

namespace tandra::chat {

class ChatBus;

inline constexpr const char* youtube_reader_thread = "tandra-chat-youtube";
// How long stopping a chat waits for each of its threads.
inline constexpr std::chrono::milliseconds youtube_stop_wait{5000};

struct YouTubeChatStart {
    std::string channel;  // the chat's channel on the bus and in every notice
    TokenPair tokens;
    OAuthApp app;
    YouTubeEndpoints endpoints;
    TokensChanged on_tokens_changed;  // the core stores the new pair in its credential slots
    ClientTimings timings;
    ChannelOwnerLearnt on_channel_owner;  // may be empty
};

class YouTubeChatHandle {
  public:
    YouTubeChatHandle() = default;
    YouTubeChatHandle(const YouTubeChatHandle&) = delete;
    YouTubeChatHandle& operator=(const YouTubeChatHandle&) = delete;
    ~YouTubeChatHandle();  // stop()

    // Sets the stop flag, closes the action queue and waits (bounded) for both threads: whether
    // both ended within the bound (one that did not is let go, owning what it uses).
    bool stop();

    std::string channel;
    std::optional<Sender<YouTubeAction>> actions;  // none once stopped
    std::shared_ptr<YouTubeClient> client;
    StopFlag stop_flag;
    std::shared_ptr<std::atomic<bool>> live;  // the studio is live on this chat's channel
    std::shared_ptr<ChatBus> bus;
    WorkerHandle reader;  // not joinable when its thread could not start
    WorkerHandle action_worker;
};

// Makes no request by itself: a wrong token shows only once the workers use it.
std::unique_ptr<YouTubeChatHandle> start_youtube_chat(YouTubeChatStart start,
                                                      std::shared_ptr<ChatBus> bus);

// The broadcast the reader is to follow (taken within 200 ms when idle).
void pin_broadcast(YouTubeChatHandle& chat, BroadcastRef broadcast);
void set_youtube_chat_live(YouTubeChatHandle& chat, bool live);

// The user's actions; nothing happens without a chat (nullptr) or once it stopped.
void queue_ban(YouTubeChatHandle* chat, std::string channel_id);
void queue_timeout(YouTubeChatHandle* chat, std::string channel_id, uint64_t seconds);
void queue_send_message(YouTubeChatHandle* chat, std::string text);
void queue_delete_message(YouTubeChatHandle* chat, std::string message_id);
void queue_unban(YouTubeChatHandle* chat, std::string channel_id);

// A YouTube system line on the bus with the chat's channel and the time now.
void post_youtube_notice(ChatBus& bus, const std::string& channel, const std::string& text);

}  // namespace tandra::chat
