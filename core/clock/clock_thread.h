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
#include "clock/clock_shared.h"
#include "clock/grid/tick_clock.h"
#include "render/frame/clock_scheduling/clock_scheduling.h"

namespace tandra::clock {

using RendererMaker = std::function<Result<std::unique_ptr<ProgramRenderer>>()>;

// Makes the renderer again within the recovery budget, for `reason`; true when a new renderer
// draws. None: a failed tick only starts a fresh grid.
using RendererRecovery = std::function<bool(ClockShared& shared, std::string_view reason)>;

// How long frames may fail while outputs run before the renderer is made again.
inline constexpr std::chrono::seconds failing_frames_limit{10};

// One report period of the clock, as its owner hears of it.
struct ClockPeriodReport {
    bool on_air = false;
    uint64_t period_ms = 0;
    uint64_t late_frames = 0;  // ticks the clock could not make in time during the period
};

// What the clock thread tells its owner, each on the clock thread. A hook left empty is not
// called. With `scheduling` set, the thread asks for better scheduling before anything else and
// holds what it was granted until it ends; `scheduling_joined` then says what happened (else the
// clock's log says it). What was granted is held for the clock's pacing and for its work only while
// that is bounded: a renderer that draws on the processor, or a tick whose work took more of the
// processor than its share of the frame, has the work run with the thread's ordinary scheduling.
struct ClockThreadHooks {
    std::shared_ptr<render::SchedulingCalls> scheduling;
    std::function<void(std::string_view text, bool granted)> scheduling_joined;
    // The clock thread's processor time, what a tick's share is measured in; the thread's own
    // processor clock when empty.
    std::function<std::chrono::nanoseconds()> processor_time;
    // Once the renderer has been made, with the card it draws on (none when it does not say).
    std::function<void(const std::optional<DrawingAdapter>& adapter)> renderer_made;
    // Once a report period (about a second) when the clock's statistics are sampled.
    std::function<void(const ClockPeriodReport& report)> report_period;
    // The name of the drawing card the user chose now, for the lines of a change of card.
    std::function<std::string()> chosen_card_name;
};

// Why the renderer should be made again after a tick: its device was lost, or (while outputs
// run) no frame could be drawn for `failing_frames_limit`; none while it draws.
std::optional<std::string> renderer_failure_reason(ClockShared& shared, bool outputs_seen);

// A change of drawing card, when one is requested and no output runs: the renderer is made
// again on the card chosen now, without a tick in that pass. A renderer busy elsewhere, or none
// yet, leaves the request for a later pass. A failed change goes to `recover`. True when the
// renderer was made again (or recovered).
bool change_drawing_card(ClockShared& shared, TickClock& clock, const RendererMaker& make,
                         const RendererRecovery& recover, const ClockThreadHooks& hooks,
                         bool outputs_seen);

// Runs on the calling thread until `shared.stop` is requested. A renderer that cannot be made
// leaves its text in `start_failure` and the clock idles until stopped. After each tick a lost
// device, a long run of failed frames or a failure of the tick itself goes to `recover`, and the
// grid starts again past the ticks the recovery took.
void run_program_clock(ClockShared& shared, TickClock& clock, const RendererMaker& make,
                       const RendererRecovery& recover = {}, const ClockThreadHooks& hooks = {});

// Starts the clock thread; stopping (or destroying) it requests the stop and joins.
class ProgramClockThread {
  public:
    ProgramClockThread(std::shared_ptr<ClockShared> shared, std::shared_ptr<TickClock> clock,
                       RendererMaker make, RendererRecovery recover = {},
                       ClockThreadHooks hooks = {});
    ~ProgramClockThread();
    ProgramClockThread(const ProgramClockThread&) = delete;
    ProgramClockThread& operator=(const ProgramClockThread&) = delete;

    void stop();

  private:
    std::shared_ptr<ClockShared> shared_;
    NamedThread thread_;
};

}  // namespace tandra::clock
