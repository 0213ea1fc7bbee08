#pragma once
// The projector pump's thread as the program clock keeps it: started on demand, never twice at
// once, ended by itself once no source projector has work, and joined by the clock thread when
// the clock stops, after its renderer went and before the clock thread ends.

#include <chrono>
#include <functional>

#include "clock/clock_shared.h"

namespace tandra::clock {

inline constexpr const char* projector_pump_thread_name = "tandra-projectors";

// How long the pump waits for the clock thread to take a pass before it skips the pass.
inline constexpr std::chrono::milliseconds projector_pass_patience{100};

// Starts `body` on "tandra-projectors" unless a pump runs or the clock is stopping; false when
// none was started, also when the system gave no thread. A pump that ended is joined first.
bool start_projector_pump(ClockShared& shared, std::function<void()> body);

// The pump's test before it ends, under the slot's lock: without work (`has_work` is asked
// there) or once the clock stops, the slot no longer counts it as running and it must end; true
// then.
bool projector_pump_ends(ClockShared& shared, const std::function<bool()>& has_work);

// The clock thread's last step: waits for a pump that is still running to end.
void join_projector_pump(ClockShared& shared);

// Hands `job` to the clock thread, which runs it between two ticks (its sleep wakes for it) or,
// when the clock has stopped, answers it without a renderer. False when the clock is stopping
// and the job was not handed over.
bool run_between_ticks(ClockShared& shared, PostedJob job);

// Runs `job` on the clock thread with its renderer and waits until it ran. A pass the clock did
// not take within `patience` is withdrawn and never runs: false then (and when the clock is
// stopping).
bool run_projector_pass(ClockShared& shared, std::function<void(ProgramRenderer&)> job,
                        std::chrono::milliseconds patience = projector_pass_patience);

}  // namespace tandra::clock
