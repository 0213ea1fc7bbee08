#pragma once
// The render supervisor's part of the program clock's shared state: rebuild pauses and history,
// the first failure since the last good frame, the program picture's health, and what the render
// watchdog reads and marks (when the clock last began a tick, what it made of a tick that did not
// come back). Each field that is more than one word has a lock of its own; no two are ever held
// together.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clock/render_health.h"

namespace tandra {

using SteadyTime = std::chrono::steady_clock::time_point;
using Milliseconds = std::chrono::milliseconds;

// Time as the supervisor sees it; tests drive a fake one through a whole recovery.
class SupervisorClock {
  public:
    virtual ~SupervisorClock() = default;
    virtual SteadyTime now() const = 0;
    virtual int64_t unix_ms() const = 0;  // 0 before 1970
    virtual void sleep_for(Milliseconds pause) = 0;
};

// The system's clocks and a real sleep.
SupervisorClock& system_supervisor_clock();

// A value behind its own lock.
template <typename T>
class Locked {
  public:
    explicit Locked(T value = T{}) : value_(std::move(value)) {}
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // The old value, leaving `value` in its place.
    T exchange(T value) {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(value));
    }
    template <typename F>
    auto with(F&& f) {
        std::lock_guard lock(mutex_);
        return f(value_);
    }

  private:
    mutable std::mutex mutex_;
    T value_;
};

struct FirstFailure {
    SteadyTime at;
    std::string text;
};

// What the render watchdog made of the tick running now; the clock puts it back to `none` at the
// start of every tick and reports a tick that comes back after the watchdog acted.
enum class StuckState : uint8_t {
    none = 0,
    stuck_in_call = 1,  // declared stuck in a call: its device is taken as hung
    outputs_ended = 2,  // the tick did not come back within `stuck_limit`: outputs ended
};

struct SupervisorRecord {
    explicit SupervisorRecord(SteadyTime created) : last_tick(created) {}

    // Pause before rebuild attempt n (from 1); attempts past the list use its last entry.
    Locked<std::vector<Milliseconds>> rebuild_waits{
        {Milliseconds(2000), Milliseconds(4000), Milliseconds(8000)}};
    Locked<std::optional<FirstFailure>> first_failure;
    Locked<RenderHealth> render_health;
    Locked<SteadyTime> last_tick;                     // when the clock last began a tick
    Locked<std::optional<SteadyTime>> failing_since;  // set while a recovery runs
    Locked<std::deque<SteadyTime>> rebuild_history;   // attempt starts, oldest first
    Locked<std::optional<SteadyTime>> renderer_made_at;
    Locked<std::optional<Milliseconds>> first_frame_delay;
    Locked<Milliseconds> warn_after{Milliseconds(10'000)};
    // How long a stuck tick may last while outputs are on before the watchdog ends them.
    Locked<Milliseconds> stuck_limit{Milliseconds(45'000)};
    Locked<Milliseconds> make_limit{Milliseconds(20'000)};  // longest wait for a new device
    // Longest wait for the old renderer's release on its worker before the new one is made.
    Locked<Milliseconds> retire_wait{Milliseconds(5'000)};

    std::atomic<uint32_t> clock_thread_id{0};
    std::atomic<bool> on_air{false};
    std::atomic<StuckState> stuck_state{StuckState::none};
    // The present silence was reported as an overloaded computer (a waiting thread, not a stuck
    // call); cleared once the clock ticks again.
    std::atomic<bool> overload_reported{false};
    std::atomic<bool> stopping{false};
};

// The first failure since the last good frame is kept; later ones are dropped.
void note_frame_failure(SupervisorRecord& shared, SupervisorClock& clock, std::string_view text);
// Forgets the failure, and after a rebuild measures how long the first frame took.
void note_frame_success(SupervisorRecord& shared, SupervisorClock& clock);

template <typename T, typename E, typename Text>
void note_frame_result(SupervisorRecord& shared, SupervisorClock& clock,
                       const std::expected<T, E>& result, Text error_text) {
    if (result) {
        note_frame_success(shared, clock);
    } else {
        note_frame_failure(shared, clock, error_text(result.error()));
    }
}

// Process-wide figures the C interface's clock-pulse call reads without a lock (see
// clock/grid/clock_pulse.h).
struct ClockFigures {
    std::atomic<uint64_t> ticks{0};
    std::atomic<uint64_t> clock_thread_id{0};
    std::atomic<int32_t> running_clocks{0};
    std::atomic<int32_t> rebuilds_in_progress{0};
    std::atomic<bool> outputs_on_air{false};
};
ClockFigures& clock_figures();

}  // namespace tandra
