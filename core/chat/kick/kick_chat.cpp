#include "chat/kick/kick_chat.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tandra::chat {

KickChatHandle start_kick_chat(std::string channel, std::shared_ptr<ChatBus> bus,
                               std::shared_ptr<KickClient> client) {
    auto [sender, receiver] = make_channel<KickCommand>(std::numeric_limits<size_t>::max());
    KickChatHandle handle{std::move(sender), make_stop_flag(), std::nullopt, std::nullopt};
    // Owned, so that stopping the chat waits for it: a thread left running into the library's
    // unloading would run code that is gone.
    auto send_worker = start_worker_thread(
        kick_send_thread, [receiver = std::move(receiver), channel, bus, client]() mutable {
            run_kick_send_worker(std::move(receiver), std::move(channel), std::move(bus),
                                 std::move(client));
        });
    if (send_worker) {
        handle.sender = std::move(*send_worker);
    }
    auto supervisor = start_worker_thread(
        kick_supervisor_thread,
        [channel = std::move(channel), bus = std::move(bus), stop = handle.stop,
         client = std::move(client)]() mutable {
            run_kick_chat_supervisor(std::move(channel), std::move(bus), std::move(stop),
                                     std::move(client));
        });
    if (supervisor) {
        handle.supervisor = std::move(*supervisor);
    }
    return handle;
}

bool stop_kick_chat(KickChatHandle& handle, std::chrono::milliseconds limit) {
    handle.stop->store(true);
    handle.commands = Sender<KickCommand>();
    const auto until = std::chrono::steady_clock::now() + limit;
    bool ended = true;
    for (std::optional<WorkerHandle>* worker : {&handle.supervisor, &handle.sender}) {
        if (*worker) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            ended = (*worker)->join_for(std::max(left, std::chrono::milliseconds(0))).has_value() &&
                    ended;
            worker->reset();
        }
    }
    return ended;
}

namespace {

void post(KickChatHandle& chat, KickCommand command) {
    (void)chat.commands.try_send(std::move(command));  // dropped when the worker has ended
}

}  // namespace

uint32_t kick_timeout_minutes(uint64_t seconds) {
    const uint64_t minutes = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
    return static_cast<uint32_t>(std::clamp<uint64_t>(minutes, 1, 10080));
}

void send_kick_message(KickChatHandle& chat, std::string text,
                       std::optional<std::string> reply_to) {
    if (reply_to && reply_to->empty()) {
        reply_to.reset();
    }
    post(chat, kick_commands::Send{std::move(text), std::move(reply_to)});
}

void delete_kick_message(KickChatHandle& chat, std::string message_id) {
    post(chat, kick_commands::DeleteMessage{std::move(message_id)});
}

void ban_kick_user(KickChatHandle& chat, uint64_t user_id) {
    post(chat, kick_commands::Ban{user_id, std::nullopt});
}

void timeout_kick_user(KickChatHandle& chat, uint64_t user_id, uint64_t seconds) {
    post(chat, kick_commands::Ban{user_id, kick_timeout_minutes(seconds)});
}

void unban_kick_user(KickChatHandle& chat, uint64_t user_id) {
    post(chat, kick_commands::Unban{user_id});
}

}  // namespace tandra::chat
