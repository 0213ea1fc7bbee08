#include "chat/kick/kick_chat.h"

#include <limits>
#include <utility>

namespace tandra::chat {

KickChatHandle start_kick_chat(std::string channel, std::shared_ptr<ChatBus> bus,
                               std::shared_ptr<KickClient> client) {
    auto [sender, receiver] = make_channel<KickCommand>(std::numeric_limits<size_t>::max());
    KickChatHandle handle{std::move(sender), make_stop_flag(), std::nullopt};
    start_detached_worker(kick_send_thread,
                          [receiver = std::move(receiver), channel, bus, client]() mutable {
                              run_kick_send_worker(std::move(receiver), std::move(channel),
                                                   std::move(bus), std::move(client));
                          });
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
    if (!handle.supervisor) {
        return true;
    }
    const bool ended = handle.supervisor->join_for(limit).has_value();
    handle.supervisor.reset();
    return ended;
}

}  // namespace tandra::chat
