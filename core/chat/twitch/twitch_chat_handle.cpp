#include "chat/twitch/twitch_chat_handle.h"

#include <algorithm>
#include <system_error>

#include "chat/chat_bus.h"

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
        bus = std::move(other.bus);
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
    const auto until = std::chrono::steady_clock::now() + twitch_chat_stop_limit;
    for (std::optional<WorkerHandle>* worker : {&events_worker, &send_worker}) {
        if (*worker) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            (void)(*worker)->join_for(std::max(left, std::chrono::milliseconds(0)));
            worker->reset();
        }
    }
    if (bus) {
        bus->set_viewer_count(ChatPlatform::twitch, std::nullopt);
        bus.reset();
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
    handle.bus = bus;
    // Owned and waited for by `finish`: a thread left running into the library's unloading
    // would run code that is gone. A worker that cannot start is left out (commands to a queue
    // without a reader are dropped).
    if (auto started = start_worker_thread(
            "tandra-chat-twitch-send",
            [work = std::move(send_worker), queue = std::move(receiver), client, bus,
             channel]() mutable {
                work(std::move(queue), std::move(client), std::move(bus), std::move(channel));
            })) {
        handle.send_worker = std::move(*started);
    }
    if (auto started = start_worker_thread(
            "tandra-chat-twitch",
            [channel = std::move(channel), bus = std::move(bus), stop = handle.stop,
             client = std::move(client), timing]() mutable {
                run_twitch_events_worker(std::move(channel), std::move(bus), std::move(stop),
                                         std::move(client), timing);
            })) {
        handle.events_worker = std::move(*started);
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
