#include "chat/poll_worker_handle.h"

namespace tandra::chat {

PollWorkerHandle::PollWorkerHandle(std::string thread_name, ChatPlatform platform,
                                   std::shared_ptr<ChatBus> bus, Body body,
                                   std::shared_ptr<void> requests)
    : requests_(std::move(requests)), bus_(std::move(bus)), platform_(platform) {
    thread_.emplace(std::move(thread_name), [stop = stop_, body = std::move(body)] {
        try {
            body(*stop);
        } catch (...) {
            // A failed poll is not reported here; the stop still clears the viewer count.
        }
    });
}

PollWorkerHandle::~PollWorkerHandle() {
    stop();
}

void PollWorkerHandle::stop() {
    stop_->store(true, std::memory_order_release);
    requests_.reset();
    if (thread_) {
        std::optional<NamedThread> thread = std::exchange(thread_, std::nullopt);
        if (thread->joinable()) {
            thread->join();
        }
    }
    if (bus_) {
        bus_->set_viewer_count(platform_, std::nullopt);
    }
}

}  // namespace tandra::chat
