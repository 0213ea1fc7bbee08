#include "chat/youtube/live/background_work.h"

#include <algorithm>

namespace tandra::chat {

bool BackgroundWork::start(const std::string& name, std::move_only_function<void()> body) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto started = start_worker_thread(name, [body = std::move(body), ended]() mutable {
        struct Mark {
            std::atomic<bool>& ended;
            ~Mark() { ended.store(true); }
        } mark{*ended};
        body();
    });
    if (!started) {
        return false;
    }
    std::lock_guard guard(lock_);
    // An ended body's thread is about to return: joining it takes no time.
    std::erase_if(threads_, [](Running& running) {
        if (!running.ended->load()) {
            return false;
        }
        running.thread.join_for(std::chrono::seconds(5));
        return true;
    });
    threads_.push_back({std::move(*started), std::move(ended)});
    return true;
}

bool BackgroundWork::stop_and_join(std::chrono::milliseconds bound) {
    stopping_->store(true);
    std::vector<Running> taken;
    {
        std::lock_guard guard(lock_);
        taken.swap(threads_);
    }
    const auto until = std::chrono::steady_clock::now() + bound;
    bool all = true;
    for (Running& running : taken) {
        WorkerHandle& thread = running.thread;
        const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       until - std::chrono::steady_clock::now()),
                                   std::chrono::milliseconds(0));
        if (thread.joinable() && !thread.join_for(left).has_value()) {
            all = false;
        }
    }
    stopping_->store(false);
    return all;
}

}  // namespace tandra::chat
