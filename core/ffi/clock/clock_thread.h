#pragma once
// The thread "tandra-program-clock": it makes the renderer (a GPU device belongs to the thread
// that made it), then ticks until stopped. A failure inside a tick (a lock left broken, an error
// thrown by a drawing) is logged, the broken marks are cleared and the clock goes on with a fresh
// grid: a live stream never ends for a frame that went wrong.

#include <functional>
#include <memory>

#include "base/error.h"
#include "base/thread.h"
#include "ffi/clock/clock_shared.h"
#include "ffi/clock/tick_clock.h"

namespace tandra::clock {

using RendererMaker = std::function<Result<std::unique_ptr<ProgramRenderer>>()>;

// Runs on the calling thread until `shared.stop` is requested. A renderer that cannot be made
// leaves its text in `start_failure` and the clock idles until stopped.
void run_program_clock(ClockShared& shared, TickClock& clock, const RendererMaker& make);

// Starts the clock thread; stopping (or destroying) it requests the stop and joins.
class ProgramClockThread {
  public:
    ProgramClockThread(std::shared_ptr<ClockShared> shared, std::shared_ptr<TickClock> clock,
                       RendererMaker make);
    ~ProgramClockThread();
    ProgramClockThread(const ProgramClockThread&) = delete;
    ProgramClockThread& operator=(const ProgramClockThread&) = delete;

    void stop();

  private:
    std::shared_ptr<ClockShared> shared_;
    NamedThread thread_;
};

}  // namespace tandra::clock
