#pragma once
// A timer source ("tandra.timer"): a countdown to zero or a stopwatch. Its settings and its run
// state live in the source's properties; everything here is a pure function of them and of the
// moment asked about (Unix ms, passed in so the bus, the renderer and the tests agree on it).
// Stored moments come from files, so every sum of them saturates and every shown value is kept
// from 0 to `timer_max_ms`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/automation/timer_records.h"

namespace tandra {

inline constexpr std::string_view timer_type_id = "tandra.timer";
inline constexpr int64_t timer_max_ms = 36'000'000'000;  // 10,000 hours
inline constexpr int64_t timer_default_duration_ms = 3'600'000;

// `auto_` shows minutes and seconds under an hour and hours from then on.
enum class TimerFormat : uint8_t { auto_, h_mm_ss, hh_mm_ss, mm_ss, seconds };

// A timer's settings and state, read together from its properties.
struct TimerView {
    std::string zero_text;            // shown by a countdown at zero; empty: the time
    std::optional<TimerState> state;  // none: never started (or the state was unreadable)
    int64_t duration_ms = timer_default_duration_ms;  // where a countdown starts
    bool count_up = false;                            // a stopwatch rather than a countdown
    bool keep_running = true;                         // a running timer survives a restart
    TimerFormat format = TimerFormat::auto_;
    friend bool operator==(const TimerView&, const TimerView&) = default;
};

// Never fails: a missing or mistyped property takes its default.
TimerView timer_settings(const PropertyBag& props);

// The value shown at `now_ms`: time left for a countdown, time counted for a stopwatch.
int64_t timer_value_ms(const TimerView& view, int64_t now_ms);

// A countdown that has reached zero no longer runs, though its state still says running.
bool timer_running(const TimerView& view, int64_t now_ms);
// Always false for a stopwatch.
bool timer_at_zero(const TimerView& view, int64_t now_ms);

// The state after `op`, with `ms` as the amount of an add, remove or set (a negative amount
// counts as 0; the op's own amount is `timer_op_ms(op)`, which an automation may have scaled).
// None: not started, so "timer_state" is removed.
std::optional<TimerState> apply_timer_op(const TimerView& view, const TimerOp& op, int64_t ms,
                                         int64_t now_ms);

// The text drawn at `now_ms`: a countdown's zero text once it reaches zero, else the time in the
// view's format (a countdown rounds seconds up, so it shows 0:01 until the very end).
std::string timer_text_at(const TimerView& view, int64_t now_ms);
std::string timer_text_at(const PropertyBag& props, int64_t now_ms);

// Whole seconds in a format ("auto": 2:03 or 1:02:03; negative counts as 0).
std::string format_timer_seconds(int64_t seconds, TimerFormat format);

// The opaque property value stored under "timer_state".
Result<Value> timer_state_value(const TimerState& state);

// Sets "timer_state" to the state, or removes it when there is none.
Result<void> store_timer_state(PropertyBag& props, const std::optional<TimerState>& state);

// Applied to every source when a collection is loaded: a timer that does not keep running
// comes back not started. True when the state was removed.
bool forget_timer_state(std::string_view type_id, PropertyBag& props);

}  // namespace tandra
