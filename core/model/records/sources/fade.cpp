#include "model/records/sources/fade.h"

#include "model/records/values/timed_change.h"

namespace tandra {

double fade_value_at(const Fade& fade, double value, int64_t now_ms) {
    const auto eased = eased_progress_at(fade.started_ms, fade.duration_ms, fade.easing, now_ms);
    return eased ? between(fade.from, value, *eased) : value;
}

}  // namespace tandra
