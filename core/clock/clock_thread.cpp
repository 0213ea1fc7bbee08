#include "clock/clock_thread.h"

#include <utility>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "clock/clock_tick.h"
#include "clock/grid/clock_pulse.h"
#include "clock/delivery/output_activity.h"
#include "clock/preview_thinning.h"
#include "clock/windows/projector_pump_slot.h"
#include "clock/renderer_jobs.h"
#include "render/frame/clock_scheduling/real_time_share.h"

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
    shared.media.clear_broken();
    shared.media_callback.clear_broken();
    shared.live_size_callback.clear_broken();
    shared.sink.clear_broken();
    shared.fed.clear_broken();
    shared.info.clear_broken();
    // A lock the user's interactions left broken would otherwise end every tick from now on.
    shared.interacting.clear_broken();
    shared.interact.clear_broken();
}

// A fresh grid from now, numbered on from `frame`.
ClockPacing fresh_grid(TickClock& clock, uint64_t frame) {
    ClockPacing pacing;
    pacing.start = clock.now();
    pacing.frame = frame;
    return pacing;
}

// Makes the renderer again; on success the grid goes on past the ticks the recovery took, so
// the outputs' frame numbers keep time.
ClockPacing restart(ClockShared& shared, TickClock& clock, const ClockPacing& pacing,
                    const RendererRecovery& recover, std::string_view reason) {
    uint64_t next_frame = pacing.frame + 1;
    const GridInstant t = clock.now();
    if (recover(shared, reason)) {
        const GridDuration took = saturating_between(t, clock.now());
        const unsigned __int128 period = std::max<unsigned __int128>(total_ns(pacing.period), 1);
        const unsigned __int128 ticks = total_ns(took) / period;
        const uint64_t skipped = ticks > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ticks);
        next_frame = next_frame > UINT64_MAX - skipped ? UINT64_MAX : next_frame + skipped;
        log_line(shared, fmt::format("[render-supervisor] the program clock ticks again from tick "
                                     "{} on a new grid ({} ticks, {:.1f} s, held the last "
                                     "picture)\n",
                                     next_frame, skipped, to_ms(took) / 1000.0));
    }
    return fresh_grid(clock, next_frame);
}

// After a rebuild, the first good frame says how long it took.
void say_first_frame(ClockShared& shared, uint64_t frame, bool outputs_seen) {
    const std::optional<Milliseconds> delay =
        shared.supervisor.first_frame_delay.exchange(std::nullopt);
    if (!delay) {
        return;
    }
    const std::string fed =
        outputs_seen ? ", outputs fed: " + describe_outputs(shared) : std::string();
    log_line(shared, fmt::format("[render-supervisor] the new renderer's first frame drew {} ms "
                                 "after it was made; the program clock is drawing again (tick "
                                 "{}){}\n",
                                 delay->count(), frame, fed));
}

// A tick the watchdog acted on says so when it comes back. Answers how long it was away when the
// watchdog took it as stuck in a call: its device is then taken as hung and the renderer made
// again, as the watchdog's warning promised.
std::optional<double> say_late_return(ClockShared& shared) {
    const StuckState state = shared.supervisor.stuck_state.load();
    if (state == StuckState::none) {
        return std::nullopt;
    }
    const SteadyTime now = shared.supervisor_clock->now();
    const SteadyTime began = shared.supervisor.last_tick.get();
    const double away = now > began ? std::chrono::duration<double>(now - began).count() : 0.0;
    if (state == StuckState::outputs_ended) {
        log_line(shared, fmt::format("[render-supervisor] the program clock came back after "
                                     "{:.1f} s, too late: the outputs had been ended\n",
                                     away));
        return std::nullopt;
    }
    log_line(shared, fmt::format("[render-supervisor] the program clock came back from the call it "
                                 "was stuck in, after {:.1f} s; the device it was stuck on is "
                                 "marked hung, so the renderer is rebuilt now\n",
                                 away));
    return away;
}

// The clock's time with each of its sleeps held under the scheduling it was granted: the pacing
// keeps the grant whatever the work runs with.
class GrantedPacing final : public TickClock {
  public:
    GrantedPacing(TickClock& clock, render::RealTimeShare& share) : clock_(clock), share_(share) {}
    GridInstant now() const override { return clock_.now(); }
    int64_t unix_ms() const override { return clock_.unix_ms(); }
    void sleep_until(GridInstant until, StopSignal& stop) override {
        const render::PacingWithGrant pacing(share_);
        clock_.sleep_until(until, stop);
    }

  private:
    TickClock& clock_;
    render::RealTimeShare& share_;
};

// One pass of the clock's loop as its share of the processor sees it: the work begins with the
// grant or without it, and its processor time against the frame is counted when the pass ends.
class SharedPass {
  public:
    SharedPass(render::RealTimeShare& share, const ClockPacing& pacing, bool unbounded)
        : share_(share), pacing_(pacing) {
        share_.work_begins(unbounded);
    }
    ~SharedPass() {
        const unsigned __int128 ns = total_ns(pacing_.period);
        share_.work_ends(std::chrono::nanoseconds(
            ns > INT64_MAX ? INT64_MAX : static_cast<int64_t>(ns)));
    }
    SharedPass(const SharedPass&) = delete;
    SharedPass& operator=(const SharedPass&) = delete;

  private:
    render::RealTimeShare& share_;
    const ClockPacing& pacing_;
};

// Whether the renderer draws on the processor; a renderer busy elsewhere keeps the last answer.
bool draws_on_processor(ClockShared& shared, bool last) {
    std::optional<NamedLock<std::unique_ptr<ProgramRenderer>>::Guard> renderer =
        shared.renderer_slot.try_lenient();
    if (!renderer) {
        return last;
    }
    return **renderer && (**renderer)->draws_on_processor();
}

render::ClockSchedulingOutcome join_scheduling(ClockShared& shared, const ClockThreadHooks& hooks) {
    if (!hooks.scheduling) {
        return {};
    }
    render::ClockSchedulingOutcome outcome = render::join_clock_scheduling(hooks.scheduling);
    if (hooks.scheduling_joined) {
        hooks.scheduling_joined(outcome.text, outcome.guard.has_value());
    } else {
        log_line(shared, "[render-supervisor] program clock thread: " + outcome.text + "\n");
    }
    return outcome;
}

// Tells the owner of the period just sampled; `sampled_lagged` moves on to `lagged`. A count
// that went back (the statistics were reset) counts from zero.
void report_period(const ClockThreadHooks& hooks, bool on_air, GridDuration period, uint64_t lagged,
                   uint64_t& sampled_lagged) {
    const uint64_t late = lagged >= sampled_lagged ? lagged - sampled_lagged : lagged;
    sampled_lagged = lagged;
    if (hooks.report_period) {
        const unsigned __int128 ms = total_ns(period) / 1'000'000;
        hooks.report_period(ClockPeriodReport{
            on_air, ms > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ms), late});
    }
}

}  // namespace

std::optional<std::string> renderer_failure_reason(ClockShared& shared, bool outputs_seen) {
    std::optional<std::string> lost;
    {
        auto renderer = shared.renderer_slot.lenient();
        if (*renderer) {
            lost = (*renderer)->device_lost_note();
        }
    }
    if (std::optional<std::string> asked = std::exchange(*shared.test_loss.lenient(), {})) {
        lost = lost ? lost : std::move(asked);
    }
    if (lost) {
        return "the graphics device was lost: " + *lost;
    }
    if (!outputs_seen) {
        return std::nullopt;
    }
    const std::optional<FirstFailure> first = shared.supervisor.first_failure.get();
    if (!first) {
        return std::nullopt;
    }
    const SteadyTime now = shared.supervisor_clock->now();
    const auto failing = now > first->at
                             ? std::chrono::duration_cast<std::chrono::seconds>(now - first->at)
                             : std::chrono::seconds(0);
    if (failing < failing_frames_limit) {
        return std::nullopt;
    }
    return fmt::format("no frame could be drawn for {} s ({})", failing.count(), first->text);
}

bool change_drawing_card(ClockShared& shared, TickClock& clock, const RendererMaker& make,
                         const RendererRecovery& recover, const ClockThreadHooks& hooks,
                         bool outputs_seen) {
    if (outputs_seen || !shared.card_change_requested.load()) {
        return false;
    }
    {
        std::optional<NamedLock<std::unique_ptr<ProgramRenderer>>::Guard> renderer =
            shared.renderer_slot.try_lenient();
        if (!renderer || !**renderer) {
            return false;
        }
        shared.card_change_requested = false;
    }
    const GridInstant t0 = clock.now();
    const std::string chosen =
        hooks.chosen_card_name ? hooks.chosen_card_name() : std::string("the chosen card");
    const std::optional<DrawingAdapter> current = *shared.adapter.lenient();
    log_line(shared, fmt::format("[gpu] drawing scenes moves from {} to {} (Settings › Graphics "
                                 "cards): the renderer is made again\n",
                                 current ? current->name : std::string(), chosen));
    // While the renderer is made again the clock does not tick: a watchdog must not take that
    // for a stall.
    const RebuildPulse rebuilding;
    // The old device goes before the new one is made: both belong to this thread.
    shared.renderer_slot.lenient()->reset();
    Result<std::unique_ptr<ProgramRenderer>> made = make();
    if (!made) {
        log_line(shared, "[gpu] switching cards failed (" + made.error().message +
                             "); recovering the renderer\n");
        if (recover) {
            (void)recover(shared, "switching to " + chosen + " failed: " + made.error().message);
        }
        return true;
    }
    const std::optional<DrawingAdapter> adapter = (*made)->drawing_adapter();
    *shared.adapter.lenient() = adapter;
    *shared.gpu_status.lenient() = (*made)->status_text();
    *shared.renderer_slot.lenient() = std::move(*made);
    clear_transition_signals(*shared.animation);
    if (hooks.renderer_made) {
        hooks.renderer_made(adapter);
    }
    log_line(shared, fmt::format("[gpu] the renderer draws on {}, switched in {} ms\n",
                                 adapter ? adapter->name : std::string("its card"),
                                 static_cast<int64_t>(to_ms(saturating_between(t0, clock.now())))));
    return true;
}

void run_program_clock(ClockShared& shared, TickClock& clock, const RendererMaker& make,
                       const RendererRecovery& recover, const ClockThreadHooks& hooks) {
    // The render watchdog reads how long this thread waited for a processor by its id.
    shared.supervisor.clock_thread_id = static_cast<uint32_t>(gettid());
    // Held until this function returns, so the scheduling is given back on this thread, after
    // the renderer has gone.
    render::ClockSchedulingOutcome scheduling = join_scheduling(shared, hooks);
    render::RealTimeShare share(
        scheduling.guard ? &*scheduling.guard : nullptr,
        [&shared](std::string_view line) {
            log_line(shared, "[render-supervisor] program clock thread: " + std::string(line) +
                                 "\n");
        },
        hooks.processor_time ? hooks.processor_time : render::thread_processor_time);
    GrantedPacing paced(clock, share);
    bool on_processor = false;
    const GridInstant making_from = clock.now();
    Result<std::unique_ptr<ProgramRenderer>> made = fail("the renderer is not made yet");
    {
        // Making the renderer is work with no bound (a software rasterizer compiles its shaders
        // for a second or more): it leaves the grant where the pacing can take it again.
        const render::OneOffWork making(share);
        made = make();
    }
    if (made) {
        const std::optional<DrawingAdapter> adapter = (*made)->drawing_adapter();
        log_line(
            shared,
            fmt::format("GPU ready in {} ms: {}\n",
                        static_cast<int64_t>(to_ms(saturating_between(making_from, clock.now()))),
                        adapter ? adapter->name : (*made)->status_text()));
        *shared.adapter.lenient() = adapter;
        *shared.gpu_status.lenient() = (*made)->status_text();
        *shared.renderer_slot.lenient() = std::move(*made);
        clear_transition_signals(*shared.animation);
        if (hooks.renderer_made) {
            hooks.renderer_made(adapter);
        }
    } else {
        *shared.start_failure.lenient() = made.error().message;
        log_line(shared, "[render-supervisor] the renderer could not be made: " +
                             made.error().message + "\n");
    }
    ClockPacing pacing;
    pacing.start = clock.now();
    StatsSampling sampling;
    sampling.last_at = pacing.start;
    uint64_t sampled_lagged = shared.stats.lenient()->lagged;
    // Counted from the first tick to the end of the last; making the renderer first is not a
    // stall.
    const RunningClockPulse running(static_cast<uint64_t>(gettid()));
    while (!shared.stop.stop_requested()) {
        on_processor = draws_on_processor(shared, on_processor);
        const SharedPass pass(share, pacing, on_processor);
        pulse_tick(shared.supervisor.on_air.load());
        shared.supervisor.last_tick.set(shared.supervisor_clock->now());
        shared.supervisor.stuck_state = StuckState::none;
        {
            const ClockStats stats = *shared.stats.lenient();
            const GridInstant sampled_before = sampling.last_at;
            const bool active = outputs_active(shared);
            for (const std::string& line : sample_clock_stats(sampling, stats, clock.now(),
                                                              {active, shared.background.load()})) {
                log_line(shared, line);
            }
            shared.previews_reduced = sampling.reduced;
            if (sampling.last_at != sampled_before) {
                report_period(hooks, active, saturating_between(sampled_before, sampling.last_at),
                              stats.lagged, sampled_lagged);
            }
        }
        bool outputs_seen = false;
        std::optional<std::string> reason;
        try {
            run_renderer_jobs(shared);
            outputs_seen = outputs_on(shared);
            shared.outputs_on = outputs_seen;
            shared.supervisor.on_air = outputs_seen;
            std::optional<render::OneOffWork> changing_card;
            if (shared.card_change_requested.load()) {
                changing_card.emplace(share);
            }
            if (change_drawing_card(shared, clock, make, recover, hooks, outputs_seen)) {
                pacing = fresh_grid(clock, pacing.frame + 1);
                continue;
            }
            changing_card.reset();
            run_clock_tick(shared, pacing, paced);
            const std::optional<double> hung_for = say_late_return(shared);
            if (recover) {
                reason = renderer_failure_reason(shared, outputs_seen);
                if (!reason && hung_for) {
                    reason = fmt::format(
                        "the graphics device was lost: the frame the program "
                        "clock was drawing was stuck for {:.1f} s",
                        *hung_for);
                }
                if (!reason) {
                    say_first_frame(shared, pacing.frame, outputs_seen);
                }
            }
        } catch (...) {
            const std::string text = failure_text(std::current_exception());
            log_line(shared, "[render-supervisor] !!! THE PROGRAM CLOCK PANICKED: " + text + "\n");
            clear_broken_marks(shared);
            pacing = fresh_grid(clock, pacing.frame);
            if (recover) {
                reason = "the program clock crashed: " + text;
            }
        }
        if (reason) {
            const render::OneOffWork remaking(share);
            pacing = restart(shared, clock, pacing, recover, *reason);
        }
    }
    // The device belongs to this thread: it goes here, not with the last holder of the state.
    // Jobs posted meanwhile are answered without a renderer rather than left waiting. The closing
    // studio waits for all of it, with the grant even after ticks that drew at ordinary priority.
    share.last_work_begins();
    shared.renderer_slot.lenient()->reset();
    shared.surface_bindings.close();
    run_renderer_jobs(shared);
    // The projector pump sees the stop within a pass; what it handed over meanwhile is answered
    // without a renderer.
    join_projector_pump(shared);
    run_renderer_jobs(shared);
}

ProgramClockThread::ProgramClockThread(std::shared_ptr<ClockShared> shared,
                                       std::shared_ptr<TickClock> clock, RendererMaker make,
                                       RendererRecovery recover, ClockThreadHooks hooks)
    : shared_(shared),
      thread_("tandra-program-clock", [shared, clock, make = std::move(make),
                                       recover = std::move(recover), hooks = std::move(hooks)] {
          run_program_clock(*shared, *clock, make, recover, hooks);
      }) {}

ProgramClockThread::~ProgramClockThread() {
    stop();
}

void ProgramClockThread::stop() {
    // A recovery in progress gives up its pauses and its wait for a new device.
    shared_->supervisor.stopping = true;
    shared_->stop.request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace tandra::clock
