#pragma once
// The thread "tandra-program-clock": it makes the renderer (a GPU device belongs to the thread
// that made it), then ticks until stopped. A failure inside a tick (a lock left broken, an error
// thrown by a drawing) is logged, the broken marks are cleared and the clock goes on with a fresh
// grid: a live stream never ends for a frame that went wrong.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/thread.h"
#include "ffi/clock/clock_shared.h"
#include "ffi/clock/tick_clock.h"

namespace tandra::clock {

using RendererMaker = std::function<Result<std::unique_ptr<ProgramRenderer>>()>;

// Makes the renderer again within the recovery budget, for `reason`; true when a new renderer
// draws. None: a failed tick only starts a fresh grid.
using RendererRecovery = std::function<bool(ClockShared& shared, std::string_view reason)>;

// How long frames may fail while outputs run before the renderer is made again.
inline constexpr std::chrono::seconds failing_frames_limit{10};

// Why the renderer should be made again after a tick: its device was lost, or (while outputs
// run) no frame could be drawn for `failing_frames_limit`; none while it draws.
std::optional<std::string> renderer_failure_reason(ClockShared& shared, bool outputs_seen);

// Runs on the calling thread until `shared.stop` is requested. A renderer that cannot be made
// leaves its text in `start_failure` and the clock idles until stopped. After each tick a lost
// device, a long run of failed frames or a failure of the tick itself goes to `recover`, and the
// grid starts again past the ticks the recovery took.
void run_program_clock(ClockShared& shared, TickClock& clock, const RendererMaker& make,
                       const RendererRecovery& recover = {});

// Starts the clock thread; stopping (or destroying) it requests the stop and joins.
class ProgramClockThread {
  public:
    ProgramClockThread(std::shared_ptr<ClockShared> shared, std::shared_ptr<TickClock> clock,
                       RendererMaker make, RendererRecovery recover = {});
    ~ProgramClockThread();
    ProgramClockThread(const ProgramClockThread&) = delete;
    ProgramClockThread& operator=(const ProgramClockThread&) = delete;

    void stop();

  private:
    std::shared_ptr<ClockShared> shared_;
    NamedThread thread_;
};

}  // namespace tandra::clock
