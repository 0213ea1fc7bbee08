#include "control/controller/draw_rate.h"

namespace tandra::control {

void DrawRateMeter::sample(uint64_t frames, TimePoint at) {
    std::lock_guard lock(mutex_);
    if (!frames_ || frames < *frames_ || at < at_) {
        frames_ = frames;
        at_ = at;
        rate_.reset();
        return;
    }
    const std::chrono::duration<double> span = at - at_;
    if (span < std::chrono::milliseconds(500)) {
        return;
    }
    rate_ = static_cast<double>(frames - *frames_) / span.count();
    frames_ = frames;
    at_ = at;
}

std::optional<double> DrawRateMeter::rate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

std::optional<DrawRateMeter::TimePoint> DrawRateMeter::last_reading() const {
    std::lock_guard lock(mutex_);
    return frames_ ? std::optional<TimePoint>(at_) : std::nullopt;
}

uint64_t program_frames(const json::Value& renderer_stats) {
    const json::Value* ticks = renderer_stats.find("ticks");
    const uint64_t* n = ticks != nullptr ? std::get_if<uint64_t>(&ticks->data) : nullptr;
    return n != nullptr ? *n : 0;
}

}  // namespace tandra::control
