#include "ffi/renderer/renderer_recovery.h"

#include <chrono>
#include <string>
#include <utility>

#include "ffi/clock/output_activity.h"
#include "ffi/entry/graphics_hooks.h"
#include "ffi/entry/present_targets.h"
#include "ffi/entry/render_supervisor.h"

namespace tandra {

namespace {

constexpr Milliseconds past_budget_pause{250};

// The stream and the recording are started and stopped by the live control, which is not
// connected to this clock yet; the log says so rather than claiming they were stopped.
std::string not_connected() {
    return "not connected to the program clock";
}

// A device belongs to this thread and goes before another is made on the card. A renderer that
// lost its device first stops its windows' targets, saying why, so none goes on showing the last
// picture it presented as if it were live.
void retire_renderer(clock::ClockShared& shared) {
    auto retired = shared.renderer_slot.lenient();
    if (!*retired) {
        return;
    }
    if (const std::optional<std::string> lost = (*retired)->device_lost_note()) {
        stop_present_targets_after_device_loss(
            **retired, *lost, [&shared](std::string_view line) { clock::log_line(shared, line); });
    }
    retired->reset();
}

SupervisorServices services_of(
    clock::ClockShared& shared, const clock::RendererMaker& make,
    const std::function<void(const std::optional<clock::DrawingAdapter>&)>& made_hook) {
    SupervisorServices services = watchdog_services(shared);
    services.rebuild = [&shared, &make, &made_hook]() -> Result<void> {
        retire_renderer(shared);
        Result<std::unique_ptr<clock::ProgramRenderer>> made = make();
        if (!made) {
            return fail(made.error().message);
        }
        const std::optional<clock::DrawingAdapter> adapter = (*made)->drawing_adapter();
        *shared.adapter.lenient() = adapter;
        *shared.gpu_status.lenient() = (*made)->status_text();
        *shared.renderer_slot.lenient() = std::move(*made);
        clock::clear_transition_signals(*shared.animation);
        if (made_hook) {
            made_hook(adapter);
        }
        return {};
    };
    return services;
}

}  // namespace

SupervisorServices watchdog_services(clock::ClockShared& shared) {
    SupervisorServices services;
    services.on_air_description = [&shared] { return clock::describe_outputs(shared); };
    services.graphics_hooks = loaded_graphics_hooks;
    services.stop_stream = not_connected;
    services.stop_recording = not_connected;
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
