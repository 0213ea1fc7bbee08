#include "ffi/clock/clock_thread.h"

#include <exception>
#include <string>

#include "ffi/clock/clock_tick.h"
#include "ffi/clock/output_activity.h"
#include "ffi/clock/renderer_jobs.h"

namespace tandra::clock {

namespace {

std::string failure_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "a failure with no message";
    }
}

void clear_broken_marks(ClockShared& shared) {
    shared.renderer_slot.clear_broken();
    shared.feed.clear_broken();
    shared.wants.clear_broken();
    shared.mailboxes.clear_broken();
    shared.stats.clear_broken();
    shared.error_text.clear_broken();
    shared.callback.clear_broken();
    shared.output_change.clear_broken();
    shared.main_recording.clear_broken();
    shared.vertical_recording.clear_broken();
    shared.main_group.clear_broken();
    shared.vertical_group.clear_broken();
    shared.main_replay.clear_broken();
    shared.vertical_replay.clear_broken();
    shared.more.clear_broken();
    shared.in_flight.clear_broken();
    shared.renderer_jobs.clear_broken();
    shared.vcam.clear_broken();
    shared.main_stream.clear_broken();
    shared.vertical_stream.clear_broken();
    shared.ndi_output.clear_broken();
    shared.shot_dir.clear_broken();
    shared.gpu_status.clear_broken();
    shared.adapter.clear_broken();
    shared.transitions.clear_broken();
    shared.remote_wake.clear_broken();
}

}  // namespace

void run_program_clock(ClockShared& shared, TickClock& clock, const RendererMaker& make) {
    if (Result<std::unique_ptr<ProgramRenderer>> made = make(); made) {
        *shared.adapter.lenient() = (*made)->drawing_adapter();
        *shared.gpu_status.lenient() = (*made)->status_text();
        *shared.renderer_slot.lenient() = std::move(*made);
        clear_transition_signals(*shared.animation);
    } else {
        *shared.start_failure.lenient() = made.error().message;
        log_line(shared, "[render-supervisor] the renderer could not be made: " +
                             made.error().message + "\n");
    }
    ClockPacing pacing;
    pacing.start = clock.now();
    while (!shared.stop.stop_requested()) {
        try {
            run_renderer_jobs(shared);
            shared.outputs_on = outputs_on(shared);
            run_clock_tick(shared, pacing, clock);
        } catch (...) {
            log_line(shared,
                     "[render-supervisor] clock tick failed: " +
                         failure_text(std::current_exception()) + "\n");
            clear_broken_marks(shared);
            const uint64_t frame = pacing.frame;
            pacing = ClockPacing{};
            pacing.start = clock.now();
            pacing.frame = frame;
        }
    }
    // The device belongs to this thread: it goes here, not with the last holder of the state.
    // Jobs posted meanwhile are answered without a renderer rather than left waiting.
    shared.renderer_slot.lenient()->reset();
    run_renderer_jobs(shared);
}

ProgramClockThread::ProgramClockThread(std::shared_ptr<ClockShared> shared,
                                       std::shared_ptr<TickClock> clock, RendererMaker make)
    : shared_(shared),
      thread_("tandra-program-clock", [shared, clock, make = std::move(make)] {
          run_program_clock(*shared, *clock, make);
      }) {}

ProgramClockThread::~ProgramClockThread() { stop(); }

void ProgramClockThread::stop() {
    shared_->stop.request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace tandra::clock
