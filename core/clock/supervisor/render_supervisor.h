#pragma once
// Keeps the program picture alive when the graphics card or its driver fails: rebuilds the
// renderer a bounded number of times with growing pauses for the driver, and when that does not
// help ends the stream and the recording. Runs on the clock thread, which does not tick meanwhile.

#include <chrono>
#include <exception>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "clock/supervisor_record.h"
#include "clock/supervisor/graphics_hooks.h"

namespace tandra {

// What the supervisor asks of the rest of the core. Every member is set.
struct SupervisorServices {
    std::function<std::string()> on_air_description;  // names the running outputs
    std::function<std::vector<GraphicsHook>()> graphics_hooks;
    std::function<Result<void>()> rebuild;     // makes a new renderer; the error's text on failure
    std::function<std::string()> stop_stream;  // the result, as a text
    std::function<std::string()> stop_recording;  // the result, as a text
    std::function<void()> notify_remote_control;
    std::function<void(std::string_view line)> log;  // a whole line, ending in a line feed
};

// At most this many rebuild attempts start within `rebuild_window`.
inline constexpr size_t rebuilds_per_window = 3;
inline constexpr std::chrono::seconds rebuild_window{600};

// True when a new renderer draws; false when the outputs were ended or the clock is stopping.
bool recover_renderer(SupervisorRecord& shared, SupervisorClock& clock,
                      const SupervisorServices& services, std::string_view reason);

// Stops the stream and the recording, whether or not they were on air, and shows Ended.
void end_stream_and_recording(SupervisorRecord& shared, SupervisorClock& clock,
                              const SupervisorServices& services, std::string_view reason);

void set_render_health(SupervisorRecord& shared, const SupervisorServices& services,
                       RenderHealth health);

// The message a caught failure carries, or "a panic with no message".
std::string panic_payload_message(const std::exception_ptr& payload);

// Rebuild attempts that started within the window before `now` (one exactly at its edge counts).
size_t recent_rebuilds(SupervisorRecord& shared, SteadyTime now);

// How long the watchdog lets a recovery run before it ends the outputs itself: more than the
// worst case of the supervisor's own attempts (every pause, and every attempt waiting the whole
// device limit plus the time to make its pipelines), and never less than 90 s.
Milliseconds recovery_watchdog_limit(const std::vector<Milliseconds>& rebuild_waits,
                                     Milliseconds make_limit);

// One look of the render watchdog (every 250 ms while on air).
struct WatchdogDecision {
    // warn_stuck: the clock is silent and the device looks hung; warn_overloaded: silent, but its
    // thread spent at least half the silence waiting for a processor.
    enum class Kind : uint8_t { nothing, warn_stuck, warn_overloaded, end_outputs };
    Kind kind = Kind::nothing;
    std::string reason;  // the warning, or why the outputs end
    friend bool operator==(const WatchdogDecision&, const WatchdogDecision&) = default;
};
// Warns once and ends once per silence of the clock: `stuck_state` moves none -> stuck_in_call ->
// outputs_ended (or straight to outputs_ended) by atomic exchange, so two looks never both act; an
// overloaded computer is reported once without marking the tick stuck. `waited_for_processor` is
// how long the clock thread waited for a processor since its last tick began (none when the
// scheduler does not tell); `load_text` gives the system's load for the overload notice ("?"
// without one).
WatchdogDecision watchdog_look(SupervisorRecord& shared, SteadyTime now,
                               std::optional<Milliseconds> waited_for_processor = std::nullopt,
                               const std::function<std::string()>& load_text = {});

// The first three figures of the system's load average joined by single spaces, or "?" when the
// system does not tell.
std::string load_average_text(const std::string& file = "/proc/loadavg");

}  // namespace tandra
