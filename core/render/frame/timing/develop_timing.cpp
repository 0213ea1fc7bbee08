#include "render/frame/timing/develop_timing.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {
namespace {

int64_t to_ms(double seconds, double low, double high) {
    if (std::isnan(seconds)) {
        return 0;
    }
    return static_cast<int64_t>(std::round(std::clamp(seconds, low, high) * 1000));
}

}  // namespace

std::optional<DevelopTiming> develop_timing(DevelopTrigger trigger,
                                            std::optional<int64_t> shown_at,
                                            std::optional<int64_t> shown_on_program_at,
                                            std::optional<int64_t> replayed_at,
                                            std::optional<double> delay_s,
                                            std::optional<double> duration_s) {
    std::optional<int64_t> from_showing;
    if (trigger == DevelopTrigger::Shown) {
        from_showing = shown_at;
    } else if (trigger == DevelopTrigger::OnProgram) {
        from_showing = shown_on_program_at;
    }
    std::optional<int64_t> start;
    if (from_showing && (!replayed_at || *replayed_at < *from_showing)) {
        start = from_showing;
    } else {
        start = replayed_at;
    }
    if (!start) {
        return std::nullopt;
    }
    const int64_t delay = to_ms(delay_s.value_or(0.0), 0.0, 30.0);
    const int64_t duration = to_ms(duration_s.value_or(3.0), 0.2, 120.0);
    return DevelopTiming{*start + delay, duration};
}

}  // namespace tandra::render
