#pragma once
// Stamping a record with the time it was made, as Unix milliseconds.

#include <cstdint>

#include "base/clock.h"

namespace tandra {

// Writes the wall-clock time in whole milliseconds since 1970 (0 for a clock set before 1970)
// into `time_ms` and gives it back.
inline int64_t stamp_now_ms(int64_t& time_ms, const Clock& clock = system_clock()) {
    time_ms = clock.unix_ms();
    return time_ms;
}

}  // namespace tandra
