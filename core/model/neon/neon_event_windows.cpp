#include "model/neon/neon_event_windows.h"

#include <cmath>
#include <limits>

#include "base/saturate.h"
#include "model/neon/neon_random.h"

namespace tandra {

int64_t neon_slot_of(int64_t ms) {
    return neon::floor_div(ms, neon_slot_ms);
}

int64_t neon_event_length(const NeonEvent& event) {
    const double sum = event.phases[0] + event.phases[1] + event.phases[2];
    if (std::isnan(sum)) {
        return 0;
    }
    const double rounded = std::round(sum);
    // 2^63 is the first double beyond the signed range.
    if (rounded >= 9223372036854775808.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (rounded < -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(rounded);
}

int64_t neon_event_end(const NeonEvent& event) {
    return saturating_add(event.start, neon_event_length(event));
}

bool event_counts(const NeonEvent& event, int64_t now_ms) {
    return event.start <= now_ms && neon_event_end(event) > saturating_sub(now_ms, 1000);
}

}  // namespace tandra
