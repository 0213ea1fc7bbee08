#include "model/records/values/timed_change.h"

#include <algorithm>

#include "base/saturate.h"

namespace tandra {

std::optional<double> eased_progress_at(int64_t started_ms, uint32_t duration_ms,
                                        const Easing& easing, int64_t now_ms) {
    // Stored start times come from files and clients: the sums saturate instead of overflowing.
    if (duration_ms == 0 || now_ms >= saturating_add(started_ms, duration_ms)) {
        return std::nullopt;
    }
    const int64_t elapsed = std::max<int64_t>(saturating_sub(now_ms, started_ms), 0);
    const double p = std::min(static_cast<double>(elapsed) / duration_ms, 1.0);
    return ease_progress(easing.mode, easing.curve, p);
}

}  // namespace tandra
