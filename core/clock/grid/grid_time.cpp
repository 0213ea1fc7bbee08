#include "clock/grid/grid_time.h"

#include <limits>

namespace tandra::clock {

Result<GridDuration> scale_duration(GridDuration period, uint64_t k) {
    unsigned __int128 seconds = static_cast<unsigned __int128>(period.seconds) * k;
    const unsigned __int128 nanos = static_cast<unsigned __int128>(period.nanos) * k;
    seconds += nanos / nanos_per_second;
    if (seconds > std::numeric_limits<uint64_t>::max()) {
        return fail("overflow when multiplying duration by scalar");
    }
    return GridDuration{static_cast<uint64_t>(seconds),
                        static_cast<uint32_t>(nanos % nanos_per_second)};
}

Result<GridInstant> add_duration(GridInstant at, GridDuration d) {
    uint64_t nanos = uint64_t{at.nanos} + d.nanos;
    const uint64_t carry = nanos / nanos_per_second;
    nanos %= nanos_per_second;
    uint64_t seconds = 0;
    if (__builtin_add_overflow(at.seconds, d.seconds, &seconds) ||
        __builtin_add_overflow(seconds, carry, &seconds)) {
        return fail("overflow when adding duration to instant");
    }
    return GridInstant{seconds, static_cast<uint32_t>(nanos)};
}

GridDuration saturating_between(GridInstant earlier, GridInstant later) {
    if (later <= earlier) {
        return {};
    }
    const unsigned __int128 ns = total_ns(later) - total_ns(earlier);
    return {static_cast<uint64_t>(ns / nanos_per_second),
            static_cast<uint32_t>(ns % nanos_per_second)};
}

}  // namespace tandra::clock
