#include "clock/supervisor/render_supervisor.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include <fmt/format.h>

namespace tandra {
namespace {

constexpr std::string_view tag = "[render-supervisor] ";
constexpr uint32_t attempts_shown = 3;
constexpr int window_minutes = 10;
constexpr Milliseconds wait_step{50};
// Beyond the device wait, a rebuild makes its pipelines and runs its self-test.
constexpr Milliseconds rebuild_overhead{10'000};
constexpr Milliseconds least_recovery_limit{90'000};

void say(const SupervisorServices& services, std::string_view text) {
    std::string line(tag);
    line += text;
    line += '\n';
    services.log(line);
}

// Drops history entries older than the window; the count left.
size_t prune_history(std::deque<SteadyTime>& history, SteadyTime now) {
    while (!history.empty() && now - history.front() > rebuild_window) {
        history.pop_front();
    }
    return history.size();
}

// Leaves the in-progress count right on every way out of a recovery.
class RebuildInProgress {
  public:
    RebuildInProgress() { clock_figures().rebuilds_in_progress.fetch_add(1); }
    ~RebuildInProgress() { clock_figures().rebuilds_in_progress.fetch_sub(1); }
    RebuildInProgress(const RebuildInProgress&) = delete;
    RebuildInProgress& operator=(const RebuildInProgress&) = delete;
};

Milliseconds pause_before(const std::vector<Milliseconds>& waits, size_t attempt) {
    if (waits.empty()) {
        return Milliseconds(0);
    }
    return waits[std::min(attempt, waits.size()) - 1];
}

}  // namespace

bool recover_renderer(SupervisorRecord& shared, SupervisorClock& clock,
                      const SupervisorServices& services, std::string_view reason) {
    say(services, fmt::format("!!! PROGRAM PICTURE FAILED: {}", reason));
    const bool on_air = shared.on_air.load();
    if (on_air) {
        say(services, fmt::format("on air: {}; they keep their last frame while the renderer is "
                                  "rebuilt",
                                  services.on_air_description()));
    }
    const std::vector<GraphicsHook> hooks = services.graphics_hooks();
    if (!hooks.empty()) {
        say(services,
            fmt::format("other programs' graphics hooks are loaded into Studio and see every "
                        "picture it shows in its windows: {}. Studio's previews stop presenting "
                        "on the failed device; if Studio ever stops inside one of these, capture "
                        "Studio's window in that program with a window capture instead of a game "
                        "capture",
                        graphics_hooks_text(hooks)));
    }
    RebuildInProgress in_progress;
    shared.failing_since.set(clock.now());
    const std::vector<Milliseconds> waits = shared.rebuild_waits.get();
    std::string last_error;
    while (true) {
        const SteadyTime now = clock.now();
        const std::optional<size_t> attempt = shared.rebuild_history.with(
            [&](std::deque<SteadyTime>& history) -> std::optional<size_t> {
                if (prune_history(history, now) >= rebuilds_per_window) {
                    return std::nullopt;
                }
                history.push_back(now);
                return history.size();
            });
        if (!attempt) {
            const size_t recent = recent_rebuilds(shared, now);
            const std::string ending =
                last_error.empty()
                    ? fmt::format("{}; it kept failing ({} rebuilds in {} min)", reason, recent,
                                  window_minutes)
                    : fmt::format("{}; rebuilding it failed ({})", reason, last_error);
            end_stream_and_recording(shared, clock, services, ending);
            shared.failing_since.set(std::nullopt);
            return false;
        }
        const Milliseconds pause = pause_before(waits, *attempt);
        say(services,
            fmt::format("rebuilding the renderer, attempt {} of {} in {} min, after {} ms "
                        "for the driver{}",
                        *attempt, attempts_shown, window_minutes, pause.count(),
                        on_air ? " (on air: outputs keep their last frame meanwhile)" : ""));
        set_render_health(
            shared, services,
            render_health::Recovering{std::string(reason), static_cast<uint32_t>(*attempt),
                                      attempts_shown});
        const SteadyTime pause_from = clock.now();
        while (clock.now() - pause_from < pause) {
            if (shared.stopping.load()) {
                shared.failing_since.set(std::nullopt);
                return false;
            }
            clock.sleep_for(std::min(wait_step, pause));
            // The watchdog must not take the wait for a stuck clock.
            shared.last_tick.set(clock.now());
        }
        Result<void> rebuilt = services.rebuild();
        if (!rebuilt && shared.stopping.load()) {
            // The renderer is closing: no further attempt, and nothing is ended for it.
            shared.failing_since.set(std::nullopt);
            return false;
        }
        if (!rebuilt) {
            say(services, fmt::format("attempt {} failed: {}", *attempt, rebuilt.error().message));
            last_error = rebuilt.error().message;
            continue;
        }
        const std::string carry_on =
            on_air ? fmt::format(", outputs carry on: {}", services.on_air_description()) : "";
        say(services, fmt::format("recovered: a new renderer draws again (attempt {}); the program "
                                  "clock resumes{}",
                                  *attempt, carry_on));
        shared.first_failure.set(std::nullopt);
        shared.renderer_made_at.set(clock.now());
        shared.last_tick.set(clock.now());
        shared.failing_since.set(std::nullopt);
        set_render_health(shared, services,
                          render_health::Recovered{std::string(reason), clock.unix_ms()});
        return true;
    }
}

void end_stream_and_recording(SupervisorRecord& shared, SupervisorClock& clock,
                              const SupervisorServices& services, std::string_view reason) {
    say(services, fmt::format("!!! ENDING THE STREAM AND RECORDING: {}", reason));
    say(services, "stopping the stream");
    say(services, fmt::format("stream: {}", services.stop_stream()));
    say(services, "stopping the recording");
    say(services, fmt::format("recording: {}", services.stop_recording()));
    clock_figures().outputs_on_air.store(false);
    shared.on_air.store(false);
    set_render_health(shared, services, render_health::Ended{std::string(reason), clock.unix_ms()});
}

void set_render_health(SupervisorRecord& shared, const SupervisorServices& services,
                       RenderHealth health) {
    // The old value is released outside the lock.
    RenderHealth old = shared.render_health.exchange(std::move(health));
    services.notify_remote_control();
}

std::string panic_payload_message(const std::exception_ptr& payload) {
    if (!payload) {
        return "a panic with no message";
    }
    try {
        std::rethrow_exception(payload);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& text) {
        return text;
    } catch (std::string_view text) {
        return std::string(text);
    } catch (const char* text) {
        return text != nullptr ? std::string(text) : "a panic with no message";
    } catch (...) {
        return "a panic with no message";
    }
}

size_t recent_rebuilds(SupervisorRecord& shared, SteadyTime now) {
    return shared.rebuild_history.with([&](const std::deque<SteadyTime>& history) {
        return static_cast<size_t>(std::count_if(history.begin(), history.end(), [&](SteadyTime t) {
            return now - t <= rebuild_window;
        }));
    });
}

Milliseconds recovery_watchdog_limit(const std::vector<Milliseconds>& rebuild_waits,
                                     Milliseconds make_limit) {
    Milliseconds worst{0};
    for (size_t attempt = 1; attempt <= rebuilds_per_window; ++attempt) {
        worst += pause_before(rebuild_waits, attempt) + make_limit + rebuild_overhead;
    }
    return std::max(worst, least_recovery_limit);
}

std::string load_average_text(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return "?";
    }
    std::istringstream fields(line);
    std::string text;
    std::string field;
    for (int taken = 0; taken < 3 && fields >> field; ++taken) {
        text += text.empty() ? field : " " + field;
    }
    return text.empty() ? "?" : text;
}

WatchdogDecision watchdog_look(SupervisorRecord& shared, SteadyTime now,
                               std::optional<Milliseconds> waited_for_processor,
                               const std::function<std::string()>& load_text) {
    if (!shared.on_air.load()) {
        return {};
    }
    auto seconds = [](auto d) {
        return std::chrono::duration_cast<std::chrono::seconds>(d).count();
    };
    // The outputs end once per silence, whether or not a warning came first.
    auto end_once = [&] {
        return shared.stuck_state.exchange(StuckState::outputs_ended) != StuckState::outputs_ended;
    };
    if (std::optional<SteadyTime> failing = shared.failing_since.get()) {
        const Milliseconds limit =
            recovery_watchdog_limit(shared.rebuild_waits.get(), shared.make_limit.get());
        if (now - *failing >= limit && end_once()) {
            return {WatchdogDecision::Kind::end_outputs,
                    fmt::format("rebuilding the renderer has taken {} s while on air",
                                seconds(now - *failing))};
        }
        return {};
    }
    const auto silence = now - shared.last_tick.get();
    const std::string reason =
        fmt::format("the program clock hasn't ticked for {} s while on air", seconds(silence));
    if (silence >= shared.stuck_limit.get() && end_once()) {
        return {WatchdogDecision::Kind::end_outputs, reason};
    }
    if (silence < shared.warn_after.get() || shared.stuck_state.load() != StuckState::none) {
        return {};
    }
    // A thread that waited half the silence for a processor was not let run: the machine is
    // overloaded, and rebuilding the device would not help. Should the waiting stop explaining
    // the silence, a later look still takes the tick as stuck.
    if (waited_for_processor && *waited_for_processor * 2 >= silence) {
        if (shared.overload_reported.exchange(true)) {
            return {};
        }
        const double share = static_cast<double>(waited_for_processor->count()) /
                             static_cast<double>(std::max<int64_t>(
                                 std::chrono::duration_cast<Milliseconds>(silence).count(), 1));
        return {WatchdogDecision::Kind::warn_overloaded,
                fmt::format("{}, but it isn't stuck: it waited for a processor {:.0f}% of that "
                            "time (the computer is overloaded; load {}). The renderer is kept; "
                            "the stream ends only if the clock is still silent at {} s",
                            reason, std::min(share, 1.0) * 100.0,
                            load_text ? load_text() : std::string("?"),
                            seconds(shared.stuck_limit.get()))};
    }
    StuckState quiet = StuckState::none;
    if (!shared.stuck_state.compare_exchange_strong(quiet, StuckState::stuck_in_call)) {
        return {};
    }
    return {WatchdogDecision::Kind::warn_stuck, reason};
}

}  // namespace tandra
