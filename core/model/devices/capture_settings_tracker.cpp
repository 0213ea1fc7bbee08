#include "model/devices/capture_settings_tracker.h"

namespace tandra {

std::optional<CaptureSizeChange> observe(CaptureSizeTracker& tracker, CaptureSize size,
                                         std::chrono::nanoseconds now) {
    if (!tracker.seen_since || size != tracker.seen) {
        tracker.seen = size;
        tracker.seen_since = now;
    }
    if (tracker.stable == size) {
        return std::nullopt;
    }
    if (now < *tracker.seen_since || now - *tracker.seen_since < std::chrono::seconds(1)) {
        return std::nullopt;
    }
    CaptureSizeChange change{tracker.stable, size};
    tracker.stable = size;
    return change;
}

std::optional<CaptureSize> stable_size(const CaptureSizeTracker& tracker) {
    if (tracker.stable && tracker.seen_since && *tracker.stable == tracker.seen) {
        return tracker.stable;
    }
    return std::nullopt;
}

}  // namespace tandra
