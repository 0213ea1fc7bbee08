#include "control/controller/draw_rate.h"

#include <string_view>

namespace tandra::control {

void DrawRateMeter::sample(uint64_t drawn, TimePoint at) {
    std::lock_guard lock(mutex_);
    if (!drawn_ || drawn < *drawn_ || at < at_) {
        drawn_ = drawn;
        at_ = at;
        rate_.reset();
        return;
    }
    const std::chrono::duration<double> span = at - at_;
    if (span < std::chrono::milliseconds(500)) {
        return;
    }
    rate_ = static_cast<double>(drawn - *drawn_) / span.count();
    drawn_ = drawn;
    at_ = at;
}

std::optional<double> DrawRateMeter::rate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

std::optional<DrawRateMeter::TimePoint> DrawRateMeter::last_reading() const {
    std::lock_guard lock(mutex_);
    return drawn_ ? std::optional<TimePoint>(at_) : std::nullopt;
}

uint64_t main_canvas_drawings(const json::Value& renderer_stats) {
    uint64_t drawn = 0;
    for (std::string_view name : {"rendered", "record_renders"}) {
        const json::Value* count = renderer_stats.find(name);
        if (const uint64_t* n = count != nullptr ? std::get_if<uint64_t>(&count->data) : nullptr) {
            drawn += *n;
        }
    }
    return drawn;
}

}  // namespace tandra::control
