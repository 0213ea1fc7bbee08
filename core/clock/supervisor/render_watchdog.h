#pragma once
// The render watchdog: while outputs are on air it looks at the program clock every 250 ms. A
// clock silent for the warning time is reported once, as a hung graphics device or, when the
// clock's thread spent half the silence waiting for a processor, as an overloaded computer; a
// clock silent for the ending time, or a recovery that outlasts its limit, ends the outputs once,
// on a thread of its own so the watchdog goes on looking while the outputs stop.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "base/thread.h"
#include "clock/supervisor_record.h"
#include "clock/supervisor/clock_wait_watch.h"
#include "clock/supervisor/render_supervisor.h"

namespace tandra {

inline constexpr Milliseconds watchdog_period{250};

// How long a thread of this process has waited for a processor in all; none when unknown.
using ProcessorWaitOf = std::function<std::optional<Milliseconds>(uint32_t thread_id)>;
// The scheduler's figure for this process's threads.
ProcessorWaitOf scheduler_processor_wait();

class RenderWatchdog {
  public:
    // `shared`, `clock` and what `services` refer to outlive the watchdog.
    RenderWatchdog(SupervisorRecord& shared, SupervisorClock& clock, SupervisorServices services,
                   ProcessorWaitOf processor_wait = scheduler_processor_wait());
    // Stops looking and waits for an ending in progress.
    ~RenderWatchdog();
    RenderWatchdog(const RenderWatchdog&) = delete;
    RenderWatchdog& operator=(const RenderWatchdog&) = delete;

    // One look, and what it did: a warning is logged (a hung device also shows as recovering); an
    // ending is started on "tandra-render-end".
    WatchdogDecision look();

    // Looks every period on "tandra-render-watchdog" until the watchdog is destroyed. A thread
    // the system refuses leaves the renderer without a watchdog.
    void start();

  private:
    SupervisorRecord& shared_;
    SupervisorClock& clock_;
    SupervisorServices services_;
    ProcessorWaitOf processor_wait_;
    ClockWaitWatch waits_;

    std::mutex ending_mutex_;
    NamedThread ending_;  // under ending_mutex_
    NamedThread looking_;
};

}  // namespace tandra
