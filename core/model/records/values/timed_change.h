#pragma once
// A change that runs from a start time for a duration (a fade, a glide): how far it is at a
// given moment. Times are milliseconds since the Unix epoch; nothing steps the change, every
// reader works the in-between value out from the time it asks about.

#include <cstdint>
#include <optional>

#include "model/records/values/easing.h"

namespace tandra {

// The eased progress at `now_ms` of a change that is still running then; none for a change of no
// duration or one whose end (start + duration) has come, which reads as no change at all. A time
// before the start is progress 0.
std::optional<double> eased_progress_at(int64_t started_ms, uint32_t duration_ms,
                                        const Easing& easing, int64_t now_ms);

// The value `eased` of the way from `from` to `to`.
constexpr double between(double from, double to, double eased) {
    return from + (to - from) * eased;
}

}  // namespace tandra
