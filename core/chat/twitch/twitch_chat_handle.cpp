#include "chat/twitch/twitch_chat_handle.h"

#include <algorithm>
#include <system_error>

#include "base/thread.h"

namespace tandra::chat {

namespace {

// Commands past this many waiting are dropped like those to an ended worker.
constexpr size_t queued_command_limit = 1000;

void post(TwitchChatHandle& handle, TwitchCommand command) {
    if (handle.commands) {
        (void)handle.commands->try_send(std::move(command));
    }
}

}  // namespace

TwitchChatHandle& TwitchChatHandle::operator=(TwitchChatHandle&& other) noexcept {
    if (this != &other) {
        finish();
        commands = std::move(other.commands);
        client = std::move(other.client);
        stop = std::move(other.stop);
        events_worker = std::move(other.events_worker);
        send_worker = std::move(other.send_worker);
    }
    return *this;
}

TwitchChatHandle::~TwitchChatHandle() { finish(); }

void TwitchChatHandle::finish() {
    commands.reset();  // the send worker ends once it has worked through the queue
    if (stop) {
        stop->store(true);
    }
    if (events_worker.joinable()) {
        events_worker.join();
    }
    if (send_worker.joinable()) {
        send_worker.join();  // its requests have their own time limit
    }
}

TwitchChatHandle start_twitch_chat(std::string channel, std::shared_ptr<ChatBus> bus,
                                   std::shared_ptr<TwitchEventsClient> client,
                                   TwitchSendWorker send_worker, TwitchEventsTiming timing) {
    TwitchChatHandle handle;
    auto [sender, receiver] = make_channel<TwitchCommand>(queued_command_limit);
    handle.commands = std::move(sender);
    handle.client = client;
    handle.stop = std::make_shared<std::atomic<bool>>(false);
    try {
        // Owned and waited for by `finish`: a thread left running into the library's unloading
        // would run code that is gone.
        handle.send_worker = std::thread(
            [](TwitchSendWorker work, Receiver<TwitchCommand> queue,
               std::shared_ptr<TwitchEventsClient> client, std::shared_ptr<ChatBus> bus,
               std::string channel) {
                set_current_thread_name("tandra-chat-twitch-send");
                work(std::move(queue), std::move(client), std::move(bus), std::move(channel));
            },
            std::move(send_worker), std::move(receiver), client, bus, channel);
    } catch (const std::system_error&) {
        // No send worker: the queue has no reader, so commands are dropped.
    }
    try {
        handle.events_worker = std::thread(
            [](std::string channel, std::shared_ptr<ChatBus> bus,
               std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<TwitchEventsClient> client,
               TwitchEventsTiming timing) {
                set_current_thread_name("tandra-chat-twitch");
                run_twitch_events_worker(std::move(channel), std::move(bus), std::move(stop),
                                         std::move(client), timing);
            },
            std::move(channel), std::move(bus), handle.stop, std::move(client), timing);
    } catch (const std::system_error&) {
    }
    return handle;
}

void set_twitch_on_update(TwitchChatHandle& handle, TwitchOnUpdate callback) {
    if (handle.client) {
        handle.client->on_update.set(std::make_shared<const TwitchOnUpdate>(std::move(callback)));
    }
}

void send_twitch_chat(TwitchChatHandle& handle, std::string text,
                      std::optional<std::string> reply_to) {
    if (reply_to && reply_to->empty()) {
        reply_to.reset();
    }
    post(handle, twitch_commands::Send{std::move(text), std::move(reply_to)});
}

void delete_twitch_message(TwitchChatHandle& handle, std::string message_id) {
    post(handle, twitch_commands::DeleteMessage{std::move(message_id)});
}

void ban_twitch_user(TwitchChatHandle& handle, std::string user_id) {
    post(handle, twitch_commands::Ban{std::move(user_id), std::nullopt});
}

void timeout_twitch_user(TwitchChatHandle& handle, std::string user_id, uint64_t seconds) {
    // Twitch times out for 1 s to 14 days.
    post(handle, twitch_commands::Ban{std::move(user_id), std::clamp<uint64_t>(seconds, 1, 1209600)});
}

void clear_twitch_chat(TwitchChatHandle& handle) { post(handle, twitch_commands::ClearChat{}); }

void unban_twitch_user(TwitchChatHandle& handle, std::string user_id) {
    post(handle, twitch_commands::Unban{std::move(user_id)});
}

}  // namespace tandra::chat
