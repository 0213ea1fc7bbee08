#pragma once
// The program clock's record of the size a capture delivers. A changed size is confirmed only
// after it has lasted one second, so a device that flickers through modes while it starts does
// not rescale every layer that shows it.

#include <chrono>
#include <optional>

#include "model/devices/capture_settings_size.h"

namespace tandra {

// One per capture source; used by one thread at a time.
struct CaptureSizeTracker {
    CaptureSize seen;  // the size last delivered
    // Monotonic instant since which `seen` has been delivered unchanged; none before the first.
    std::optional<std::chrono::nanoseconds> seen_since;
    std::optional<CaptureSize> stable;  // the confirmed size
    friend bool operator==(const CaptureSizeTracker&, const CaptureSizeTracker&) = default;
};

struct CaptureSizeChange {
    std::optional<CaptureSize> previous;
    CaptureSize current;
    friend bool operator==(const CaptureSizeChange&, const CaptureSizeChange&) = default;
};

// Notes the delivered size at monotonic instant `now`; gives the change once the size has lasted
// one second and differs from the confirmed one. An instant earlier than the one noted confirms
// nothing.
std::optional<CaptureSizeChange> observe(CaptureSizeTracker& tracker, CaptureSize size,
                                         std::chrono::nanoseconds now);

// The confirmed size while it is still the one delivered, else none.
std::optional<CaptureSize> stable_size(const CaptureSizeTracker& tracker);

}  // namespace tandra
