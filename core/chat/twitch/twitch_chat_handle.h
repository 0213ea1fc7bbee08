#pragma once
// One running Twitch chat connection: the command queue of its send worker
// ("tandra-chat-twitch-send", which ends when the last sending end is gone) and its events worker
// ("tandra-chat-twitch", stopped through the handle's stop flag). Commands are fire and forget:
// their outcome reaches the user through the chat, never the caller.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/channel.h"
#include "chat/twitch/twitch_events_worker.h"
#include "chat/twitch_api/twitch_send_worker.h"
#include "chat/workers/worker_thread.h"

namespace tandra::chat {

class ChatBus;

// The send worker's body: it reads the queue until every sending end is gone.
using TwitchSendWorker = std::function<void(Receiver<TwitchCommand>, std::shared_ptr<TwitchEventsClient>,
                                            std::shared_ptr<ChatBus>, std::string channel)>;

// Longer than one request's own time limit.
inline constexpr std::chrono::seconds twitch_chat_stop_limit{20};

class TwitchChatHandle {
  public:
    TwitchChatHandle() = default;  // holds no connection: commands are ignored
    TwitchChatHandle(TwitchChatHandle&&) noexcept = default;
    TwitchChatHandle& operator=(TwitchChatHandle&&) noexcept;
    // Sets the stop flag, closes the queue and waits for both workers, at most
    // `twitch_chat_stop_limit` in all (a worker still in a request then ends by itself), then
    // takes Twitch's viewer count off the bus: the chat that kept it current is gone.
    ~TwitchChatHandle();

    std::optional<Sender<TwitchCommand>> commands;
    std::shared_ptr<TwitchEventsClient> client;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<ChatBus> bus;  // the bus the workers write to
    std::optional<WorkerHandle> events_worker;
    std::optional<WorkerHandle> send_worker;  // ends once `commands` closes and its queue is done

  private:
    void finish();
};

TwitchChatHandle start_twitch_chat(std::string channel, std::shared_ptr<ChatBus> bus,
                                   std::shared_ptr<TwitchEventsClient> client,
                                   TwitchSendWorker send_worker, TwitchEventsTiming timing = {});

// The previous callback is released.
void set_twitch_on_update(TwitchChatHandle& handle, TwitchOnUpdate callback);
void send_twitch_chat(TwitchChatHandle& handle, std::string text,
                      std::optional<std::string> reply_to = std::nullopt);
void delete_twitch_message(TwitchChatHandle& handle, std::string message_id);
void ban_twitch_user(TwitchChatHandle& handle, std::string user_id);
// The seconds are kept to 1 ... 1209600 (14 days).
void timeout_twitch_user(TwitchChatHandle& handle, std::string user_id, uint64_t seconds);
void clear_twitch_chat(TwitchChatHandle& handle);
void unban_twitch_user(TwitchChatHandle& handle, std::string user_id);

}  // namespace tandra::chat
