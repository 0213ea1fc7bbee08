#include "render/frame/frame_signal/frame_signal.h"

namespace tandra::render {

void FrameSignal::signal_frame(const Uuid& source) {
    signal_frame(source, std::chrono::steady_clock::now());
}

void FrameSignal::signal_frame(const Uuid& source, std::chrono::steady_clock::time_point at) {
    {
        std::lock_guard guard(lock_);
        ++generation_;
        FrameArrival& arrival = arrivals_[source];
        arrival.at = at;
        ++arrival.count;
    }
    changed_.notify_all();
}

void FrameSignal::bump_generation() {
    {
        std::lock_guard guard(lock_);
        ++generation_;
    }
    changed_.notify_all();
}

uint64_t FrameSignal::wait_generation_change(uint64_t last_seen, std::chrono::nanoseconds timeout) {
    std::unique_lock guard(lock_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Every wake, early or spurious, goes back to the test: no change is missed.
    changed_.wait_until(guard, deadline, [&] { return generation_ != last_seen; });
    return generation_;
}

uint64_t FrameSignal::current_generation() const {
    std::lock_guard guard(lock_);
    return generation_;
}

std::optional<std::chrono::steady_clock::time_point> FrameSignal::last_frame_arrival(
    const Uuid& source) const {
    if (auto arrival = frame_arrival(source)) {
        return arrival->at;
    }
    return std::nullopt;
}

std::optional<FrameArrival> FrameSignal::frame_arrival(const Uuid& source) const {
    std::lock_guard guard(lock_);
    auto found = arrivals_.find(source);
    return found == arrivals_.end() ? std::nullopt : std::optional(found->second);
}

FrameSignal& frame_signal() {
    static FrameSignal signal;
    return signal;
}

std::shared_ptr<const std::function<void()>> frame_signal_callback(const Uuid& source) {
    return std::make_shared<const std::function<void()>>(
        [source] { frame_signal().signal_frame(source); });
}

}  // namespace tandra::render
