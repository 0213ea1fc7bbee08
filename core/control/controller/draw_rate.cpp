#include "control/controller/draw_rate.h"

#include "json/number_value.h"

namespace tandra::control {

void DrawRateMeter::sample(const ProgramCounts& counts, TimePoint at) {
    std::lock_guard lock(mutex_);
    if (!counts_ || counts.frames < counts_->frames || counts.steps < counts_->steps ||
        at < at_) {
        counts_ = counts;
        at_ = at;
        rate_.reset();
        frame_ms_.reset();
        return;
    }
    const std::chrono::duration<double> span = at - at_;
    if (span < std::chrono::milliseconds(500)) {
        return;
    }
    rate_ = static_cast<double>(counts.frames - counts_->frames) / span.count();
    const uint64_t steps = counts.steps - counts_->steps;
    frame_ms_.reset();
    if (steps > 0) {
        frame_ms_ = (counts.step_ms - counts_->step_ms) / static_cast<double>(steps);
    }
    counts_ = counts;
    at_ = at;
}

std::optional<double> DrawRateMeter::rate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

std::optional<double> DrawRateMeter::frame_ms() const {
    std::lock_guard lock(mutex_);
    return frame_ms_;
}

std::optional<DrawRateMeter::TimePoint> DrawRateMeter::last_reading() const {
    std::lock_guard lock(mutex_);
    return counts_ ? std::optional<TimePoint>(at_) : std::nullopt;
}

ProgramCounts program_counts(const json::Value& renderer_stats) {
    const auto whole = [&](std::string_view name) -> uint64_t {
        const json::Value* value = renderer_stats.find(name);
        const uint64_t* n = value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
        return n != nullptr ? *n : 0;
    };
    return ProgramCounts{.frames = whole("ticks"),
                         .steps = whole("steps"),
                         .step_ms = json::number_value(renderer_stats.find("step_ms")).value_or(0)};
}

}  // namespace tandra::control
