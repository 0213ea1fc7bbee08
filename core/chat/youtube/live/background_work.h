#pragma once
// The named threads YouTube work runs on away from its caller (ending a broadcast, revoking a
// grant, reading a channel's title, moving a broadcast live, watching for an own-key broadcast).
// They are owned here, not detached: closing the core raises the shared stop flag every one of
// them watches and waits for each within a bound, so none outlives what it reads.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chat/workers/worker_thread.h"

namespace tandra::chat {

class BackgroundWork {
  public:
    BackgroundWork() = default;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Raised by `stop_and_join` while it waits; the bodies watch it.
    const std::atomic<bool>& stopping() const { return *stopping_; }
    std::shared_ptr<const std::atomic<bool>> stop_flag() const { return stopping_; }

    // Whether the thread started. Threads that ended are forgotten on the way.
    bool start(const std::string& name, std::move_only_function<void()> body);

    // Raises the stop flag, waits for every thread up to `bound` in all (one still running then
    // is let go with what it owns), and lowers the flag for work started later. Whether all ended.
    bool stop_and_join(std::chrono::milliseconds bound);

  private:
    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    std::mutex lock_;  // "background"
    struct Running {
        WorkerHandle thread;
        std::shared_ptr<std::atomic<bool>> ended;  // raised as the body returns
    };
    std::vector<Running> threads_;
};

}  // namespace tandra::chat
