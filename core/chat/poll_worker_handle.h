#pragma once
// The core's handle on a running poll worker (YouTube or Rumble chat): stopping it, which
// releasing it also does, tells the worker to end, closes its request channel, waits for its
// thread and takes the platform's viewer count off the chat bus.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "answers/replies/chat_platform.h"
#include "base/thread.h"
#include "chat/chat_bus.h"

namespace tandra::chat {

class PollWorkerHandle {
  public:
    using Body = std::function<void(const std::atomic<bool>& stop)>;

    // Runs `body` on a thread named `thread_name`; the body ends soon after `stop` turns true.
    // A body that fails ends the thread quietly. `requests`, when given, is the sending end of
    // the worker's request channel, dropped on stop.
    PollWorkerHandle(std::string thread_name, ChatPlatform platform, std::shared_ptr<ChatBus> bus,
                     Body body, std::shared_ptr<void> requests = nullptr);
    PollWorkerHandle(const PollWorkerHandle&) = delete;
    PollWorkerHandle& operator=(const PollWorkerHandle&) = delete;
    ~PollWorkerHandle();

    // Never fails; a second stop only clears the viewer count again.
    void stop();

  private:
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<NamedThread> thread_;
    std::shared_ptr<void> requests_;
    std::shared_ptr<ChatBus> bus_;
    ChatPlatform platform_;
};

}  // namespace tandra::chat
