#pragma once
// The clock's counters, named as the keys of the C interface's statistics report. Sums and
// maxima of durations are milliseconds.

#include <cmath>
#include <cstdint>

namespace tandra::clock {

struct ClockStats {
    uint64_t rendered = 0;
    uint64_t idle = 0;
    uint64_t lagged = 0;
    uint64_t ticks = 0;
    uint64_t output_frames = 0;
    uint64_t output_lagged = 0;
    uint64_t record_renders = 0;
    uint64_t vcam_renders = 0;
    uint64_t vertical_draws = 0;  // not reported
    uint64_t preview_draws = 0;   // preview windows and the studio preview drawn; not reported
    uint64_t timed = 0;
    double wait_ms = 0;
    double wait_max_ms = 0;
    double encode_ms = 0;
    double gpu_ms = 0;
    double frame_ms = 0;
    double frame_max_ms = 0;
    uint64_t steps = 0;
    double step_ms = 0;
    double step_max_ms = 0;
    uint64_t steps_over = 0;
    uint64_t caught_up = 0;
    uint64_t sleeps = 0;
    double woke_late_ms = 0;
    double woke_late_max_ms = 0;
    uint64_t readback_collected = 0;
    uint64_t readback_waits = 0;
    double readback_wait_ms = 0;
    double readback_wait_max_ms = 0;

    friend bool operator==(const ClockStats&, const ClockStats&) = default;
};

// A stored maximum that is not a number gives way to the new value.
inline void raise_max(double& stored, double value) {
    if (std::isnan(stored) || value > stored) {
        stored = value;
    }
}

}  // namespace tandra::clock
