#include "clock/supervisor/render_watchdog.h"

#include <chrono>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace tandra {
namespace {

void say(const SupervisorServices& services, std::string_view text) {
    services.log(fmt::format("[render-supervisor] {}\n", text));
}

}  // namespace

ProcessorWaitOf scheduler_processor_wait() {
    return [](uint32_t thread_id) { return thread_processor_wait(thread_id); };
}

RenderWatchdog::RenderWatchdog(SupervisorRecord& shared, SupervisorClock& clock,
                               SupervisorServices services, ProcessorWaitOf processor_wait)
    : shared_(shared),
      clock_(clock),
      services_(std::move(services)),
      processor_wait_(std::move(processor_wait)) {}

RenderWatchdog::~RenderWatchdog() {
    looking_ = NamedThread();
    std::lock_guard lock(ending_mutex_);
    ending_ = NamedThread();
}

WatchdogDecision RenderWatchdog::look() {
    if (!shared_.on_air.load()) {
        return {};
    }
    const SteadyTime now = clock_.now();
    const SteadyTime heartbeat = shared_.last_tick.get();
    // A clock that ticks again is guarded afresh: without this the first stall of the session
    // would be the only one ever reported or ended. (The clock itself also clears the stuck state
    // when it begins a tick, after it has reported a late return.)
    if (!shared_.failing_since.get() && now - heartbeat < shared_.warn_after.get()) {
        shared_.stuck_state.store(StuckState::none);
        shared_.overload_reported.store(false);
    }
    const std::optional<Milliseconds> waited =
        waits_.waited_since(heartbeat, processor_wait_(shared_.clock_thread_id.load()));
    WatchdogDecision decision =
        watchdog_look(shared_, now, waited, [] { return load_average_text(); });
    switch (decision.kind) {
        case WatchdogDecision::Kind::nothing:
            break;
        case WatchdogDecision::Kind::warn_stuck:
            say(services_,
                fmt::format(
                    "!!! WATCHDOG: {}: it's stuck in a call (the graphics driver, most "
                    "likely). The stream stays up on its last frame; the renderer is "
                    "rebuilt when the call returns, and the stream ends only if the clock "
                    "is still stuck at {} s",
                    decision.reason,
                    std::chrono::duration_cast<std::chrono::seconds>(shared_.stuck_limit.get())
                        .count()));
            set_render_health(shared_, services_, render_health::Recovering{decision.reason, 1, 3});
            break;
        case WatchdogDecision::Kind::warn_overloaded:
            // The device is not at fault: the status is left as it is.
            say(services_, decision.reason);
            break;
        case WatchdogDecision::Kind::end_outputs: {
            say(services_, fmt::format("!!! WATCHDOG: {}; recovery failed", decision.reason));
            std::lock_guard lock(ending_mutex_);
            ending_ = NamedThread();  // an earlier ending has finished or finishes first
            try {
                ending_ = NamedThread("tandra-render-end", [this, reason = decision.reason] {
                    end_stream_and_recording(shared_, clock_, services_, reason);
                });
            } catch (const std::system_error& error) {
                // The outputs must end even when no thread can be had for it.
                say(services_, fmt::format("the ending thread could not start ({}); ending here",
                                           error.code().value()));
                end_stream_and_recording(shared_, clock_, services_, decision.reason);
            }
            break;
        }
    }
    return decision;
}

void RenderWatchdog::start() try {
    looking_ = NamedThread("tandra-render-watchdog", [this](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        while (!stop.stop_requested()) {
            look();
            std::unique_lock lock(mutex);
            wake.wait_for(lock, stop, watchdog_period, [] { return false; });
        }
    });
} catch (const std::system_error&) {
    // The renderer goes on without a watchdog; nothing else changes.
}

}  // namespace tandra
