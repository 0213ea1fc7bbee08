#include "clock/renderer/renderer_recovery.h"

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/named_lock.h"
#include "clock/renderer/renderer_maker.h"
#include "clock/delivery/output_activity.h"
#include "clock/supervisor/graphics_hooks.h"
#include "clock/supervisor/present_targets.h"
#include "clock/supervisor/render_retirement.h"
#include "clock/supervisor/render_supervisor.h"
#include "gpu/thread_context.h"

namespace tandra {

namespace {

constexpr Milliseconds past_budget_pause{250};
constexpr uint32_t test_frame_width = 64;
constexpr uint32_t test_frame_height = 36;

// Without the live control's stops the log says so rather than claiming they were stopped.
std::string not_connected() {
    return "not connected to the program clock";
}

NamedLock<OutputStops>& output_stops() {
    static NamedLock<OutputStops> stops{"output stops"};
    return stops;
}

using OutputStop = std::function<std::string(clock::ClockShared&)>;

// The stop as it is set when the supervisor calls it.
std::function<std::string()> stop_of(clock::ClockShared& shared, OutputStop OutputStops::*which) {
    return [&shared, which] {
        const OutputStop stop = (*output_stops().strict()).*which;
        return stop ? stop(shared) : not_connected();
    };
}

// The old device goes before another is made on the card, on "tandra-render-retire": a release
// that hangs on a card that doesn't let go keeps that worker, never the clock, which waits for it
// at most the supervisor's retirement wait. A renderer that lost its device first stops its
// windows' targets, saying why, so none goes on showing the last picture it presented as if it
// were live.
void retire_renderer(clock::ClockShared& shared) {
    std::shared_ptr<clock::ProgramRenderer> old;
    {
        auto retired = shared.renderer_slot.lenient();
        if (!*retired) {
            return;
        }
        if (const std::optional<std::string> lost = (*retired)->device_lost_note()) {
            stop_present_targets_after_device_loss(
                **retired, *lost,
                [&shared](std::string_view line) { clock::log_line(shared, line); });
        }
        old = std::move(*retired);
    }
    // The device's GL context is current on this thread and EGL binds a context to one thread at
    // a time: this thread lets go of it, the worker takes it for the release and lets go of it
    // once the device is gone, so that nothing of the old device stays bound anywhere.
    const gpu::ThreadContext context = gpu::let_go_of_thread_context();
    const bool in_time = retire_on_worker(
        [old = std::move(old), context]() mutable {
            (void)gpu::take_thread_context(context);
            old.reset();
            (void)gpu::let_go_of_thread_context();
        },
        shared.supervisor.retire_wait.get());
    if (!in_time) {
        clock::log_line(shared, "[render-supervisor] the old renderer is still closing; making "
                                "the new one without waiting\n");
    }
}

int64_t whole_ms_between(SteadyTime from, SteadyTime to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// The card the renderer says it draws on, else its status text.
std::string card_description(const clock::ProgramRenderer& renderer) {
    const std::optional<clock::DrawingAdapter> adapter = renderer.drawing_adapter();
    return adapter ? adapter->name : renderer.status_text();
}

// A new renderer draws the collection's program once, small, before the clock is given it; with
// no collection linked, no main canvas or nothing on air it is given untested.
Result<void> draw_test_frame(clock::ClockShared& shared, clock::ProgramRenderer& renderer) {
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
    if (!feed) {
        return {};
    }
    SupervisorClock& time = *shared.supervisor_clock;
    const int64_t unix_ms = time.unix_ms();
    const clock::TickSnapshot snapshot = feed->snapshot_at(unix_ms);
    if (!snapshot.canvas || !snapshot.has_on_air_scene) {
        return {};
    }
    const SteadyTime from = time.now();
    Result<clock::DrawnFrame> drawn = fail("no test frame");
    try {
        drawn = renderer.draw_program(snapshot, unix_ms, test_frame_width, test_frame_height);
    } catch (...) {
        return fail("the new renderer's test frame panicked: " +
                    panic_payload_message(std::current_exception()));
    }
    if (!drawn) {
        return fail("the new renderer's test frame failed: " + drawn.error().message);
    }
    clock::log_line(shared,
                    fmt::format("[render-supervisor] the new renderer's test frame drew in {} ms\n",
                                whole_ms_between(from, time.now())));
    return {};
}

// What was made on the old device goes with it: the pictures handed to the detectors, the
// previews' pictures and what was presented, and the frames whose copies the old device was
// making. The front end is then told to ask for new pictures.
void forget_old_device(clock::ClockShared& shared) {
    shared.fed.strict()->clear();
    for (auto& box : *shared.mailboxes.strict()) {
        box.reset();
    }
    for (auto& presented : *shared.presented.strict()) {
        presented.reset();
    }
    shared.in_flight.strict()->clear();
    clock::clear_transition_signals(*shared.animation);
}

SupervisorServices services_of(
    clock::ClockShared& shared, const clock::RendererMaker& make,
    const std::function<void(const std::optional<clock::DrawingAdapter>&)>& made_hook) {
    SupervisorServices services = watchdog_services(shared);
    services.rebuild = [&shared, &make, &made_hook]() -> Result<void> {
        retire_renderer(shared);
        // The new device is made on a thread of its own (a driver whose card has not come back
        // can keep that call) and then drawn with on this one.
        SupervisorClock& time = *shared.supervisor_clock;
        const SteadyTime making_from = time.now();
        RendererMaking making;
        making.make = make;
        making.limit = shared.supervisor.make_limit.get();
        Result<std::unique_ptr<clock::ProgramRenderer>> made =
            make_renderer_in_time(std::move(making));
        if (!made) {
            return fail(made.error().message);
        }
        clock::log_line(shared, fmt::format("[render-supervisor] GPU ready again in {} ms: {}\n",
                                            whole_ms_between(making_from, time.now()),
                                            card_description(**made)));
        const std::optional<clock::DrawingAdapter> adapter = (*made)->drawing_adapter();
        *shared.adapter.lenient() = adapter;
        *shared.gpu_status.lenient() = (*made)->status_text();
        // A renderer that cannot draw is dropped here rather than handed to the clock.
        TRY(draw_test_frame(shared, **made));
        *shared.renderer_slot.lenient() = std::move(*made);
        forget_old_device(shared);
        if (made_hook) {
            made_hook(adapter);
        }
        clock::call_frame_callback(shared);
        return {};
    };
    return services;
}

}  // namespace

void set_output_stops(OutputStops stops) { *output_stops().strict() = std::move(stops); }

SupervisorServices watchdog_services(clock::ClockShared& shared) {
    SupervisorServices services;
    services.on_air_description = [&shared] { return clock::describe_outputs(shared); };
    services.graphics_hooks = loaded_graphics_hooks;
    services.stop_stream = stop_of(shared, &OutputStops::stream);
    services.stop_recording = stop_of(shared, &OutputStops::recording);
    services.notify_remote_control = [&shared] {
        const std::function<void()> wake = *shared.remote_wake.lenient();
        if (wake) {
            wake();
        }
    };
    services.log = [&shared](std::string_view line) { clock::log_line(shared, line); };
    return services;
}

clock::RendererRecovery renderer_recovery(
    clock::RendererMaker make,
    std::function<void(const std::optional<clock::DrawingAdapter>&)> made) {
    return [make = std::move(make), made = std::move(made)](clock::ClockShared& shared,
                                                            std::string_view reason) {
        SupervisorClock& time = *shared.supervisor_clock;
        const SupervisorServices services = services_of(shared, make, made);
        if (recent_rebuilds(shared.supervisor, time.now()) >= rebuilds_per_window) {
            if (clock::outputs_on(shared)) {
                end_stream_and_recording(
                    shared.supervisor, time, services,
                    std::string(reason) + "; the graphics card couldn't be brought back");
            }
            time.sleep_for(past_budget_pause);
            return false;
        }
        return recover_renderer(shared.supervisor, time, services, reason);
    };
}

}  // namespace tandra
