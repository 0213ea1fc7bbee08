#include "render/card/presenters/device_errands.h"

#include <algorithm>

namespace tandra::present {

bool DeviceErrands::run(const std::function<void()>& work) {
    std::unique_lock lock(lock_);
    if (closed_) {
        return false;
    }
    Errand errand{&work};
    waiting_.push_back(&errand);
    posted_.notify_all();
    done_.wait(lock, [&] { return errand.done || closed_; });
    if (!errand.done) {
        std::erase(waiting_, &errand);
        return false;
    }
    return true;
}

void DeviceErrands::serve() {
    std::vector<PresentFrame> frames;
    for (;;) {
        Errand* errand = nullptr;
        {
            std::lock_guard lock(lock_);
            if (waiting_.empty()) {
                frames = std::exchange(let_go_, {});
                break;
            }
            errand = waiting_.front();
            waiting_.pop_front();
        }
        (*errand->work)();
        {
            std::lock_guard lock(lock_);
            errand->done = true;
        }
        done_.notify_all();
    }
    // `frames` is released here, on the owner's thread.
}

void DeviceErrands::serve_until(const std::function<bool()>& ended,
                                std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        serve();
        std::unique_lock lock(lock_);
        const bool woken = posted_.wait_until(
            lock, deadline, [&] { return closed_ || !waiting_.empty() || ended(); });
        if (!woken || closed_ || waiting_.empty()) {
            return;
        }
    }
}

void DeviceErrands::step_ended() {
    {
        // Taken so that an owner between its look and its wait can't miss the notice.
        std::lock_guard lock(lock_);
    }
    posted_.notify_all();
}

void DeviceErrands::close() {
    {
        std::lock_guard lock(lock_);
        closed_ = true;
    }
    done_.notify_all();
    posted_.notify_all();
}

void DeviceErrands::finish(bool thread_ended) {
    std::vector<PresentFrame> frames;
    std::lock_guard lock(lock_);
    abandoned_ = !thread_ended;
    frames = std::exchange(let_go_, {});
}

void DeviceErrands::let_go(std::optional<PresentFrame> frame) {
    if (!frame) {
        return;
    }
    std::lock_guard lock(lock_);
    if (abandoned_) {
        // Deliberately kept: releasing it here would use the device off its thread.
        new PresentFrame(std::move(*frame));
        return;
    }
    let_go_.push_back(std::move(*frame));
}

}  // namespace tandra::present
