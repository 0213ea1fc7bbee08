#include "model/sources/timer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "base/saturate.h"

namespace tandra {
namespace {

constexpr std::string_view state_key = "timer_state";

constexpr int64_t clamp_timer_ms(int64_t ms) {
    return std::clamp<int64_t>(ms, 0, timer_max_ms);
}

// Rounded half away from zero, then kept in range; compared as a double first so that no
// out-of-range double is converted.
int64_t duration_from_number(double ms) {
    const double rounded = std::round(ms);
    if (rounded <= 0) {
        return 0;
    }
    if (rounded >= static_cast<double>(timer_max_ms)) {
        return timer_max_ms;
    }
    return static_cast<int64_t>(rounded);
}

TimerFormat parse_timer_format(std::string_view word) {
    if (word == "h_mm_ss") {
        return TimerFormat::h_mm_ss;
    }
    if (word == "hh_mm_ss") {
        return TimerFormat::hh_mm_ss;
    }
    if (word == "mm_ss") {
        return TimerFormat::mm_ss;
    }
    if (word == "seconds") {
        return TimerFormat::seconds;
    }
    return TimerFormat::auto_;
}

std::optional<TimerState> stored_state(const PropertyBag& props) {
    const PropertyOpaque* stored = property_if<ValueKind::opaque>(props, state_key);
    if (stored == nullptr) {
        return std::nullopt;
    }
    auto state = json::read_value<TimerState>(stored->value);
    return state ? std::optional<TimerState>(*state) : std::nullopt;
}

// A countdown's time left, before clamping: what decides whether the zero text shows.
int64_t countdown_left_ms(const TimerView& view, int64_t now_ms) {
    if (!view.state) {
        return view.duration_ms;
    }
    if (view.state->running) {
        return view.state->anchor_ms > now_ms ? saturating_sub(view.state->anchor_ms, now_ms) : 0;
    }
    return view.state->value_ms;
}

}  // namespace

TimerView timer_settings(const PropertyBag& props) {
    TimerView view;
    view.count_up =
        text_property(props, "timer_mode") == std::optional<std::string_view>("count_up");
    if (std::optional<double> ms = number_property(props, "timer_duration_ms")) {
        view.duration_ms = duration_from_number(*ms);
    }
    if (std::optional<std::string_view> word = text_property(props, "timer_format")) {
        view.format = parse_timer_format(*word);
    }
    view.zero_text = std::string(text_property(props, "timer_zero_text").value_or(""));
    view.keep_running = switch_property(props, "timer_keep_running").value_or(true);
    view.state = stored_state(props);
    return view;
}

int64_t timer_value_ms(const TimerView& view, int64_t now_ms) {
    if (!view.state) {
        return view.count_up ? 0 : clamp_timer_ms(view.duration_ms);
    }
    if (!view.state->running) {
        return clamp_timer_ms(view.state->value_ms);
    }
    return clamp_timer_ms(view.count_up ? saturating_sub(now_ms, view.state->anchor_ms)
                                        : saturating_sub(view.state->anchor_ms, now_ms));
}

bool timer_running(const TimerView& view, int64_t now_ms) {
    return view.state && view.state->running && (view.count_up || now_ms < view.state->anchor_ms);
}

bool timer_at_zero(const TimerView& view, int64_t now_ms) {
    if (view.count_up) {
        return false;
    }
    if (!view.state) {
        return view.duration_ms < 1;
    }
    return view.state->running ? view.state->anchor_ms <= now_ms : view.state->value_ms < 1;
}

std::optional<TimerState> apply_timer_op(const TimerView& view, const TimerOp& op, int64_t ms,
                                         int64_t now_ms) {
    const int64_t amount = std::max<int64_t>(ms, 0);
    const bool live = timer_running(view, now_ms);
    const bool was_running = view.state && view.state->running;
    const int64_t u = timer_value_ms(view, now_ms);
    const int64_t full = clamp_timer_ms(view.duration_ms);

    const auto run_from = [&](int64_t x) {
        return TimerState{true,
                          view.count_up ? saturating_sub(now_ms, x) : saturating_add(now_ms, x), 0};
    };
    const auto pause_at = [](int64_t x) { return TimerState{false, 0, x}; };
    const auto start = [&]() -> std::optional<TimerState> {
        if (live) {
            return view.state;
        }
        // A countdown at zero starts over rather than running out at once.
        return run_from(!view.count_up && u == 0 ? full : u);
    };

    return std::visit(
        [&]<typename O>(const O&) -> std::optional<TimerState> {
            if constexpr (std::is_same_v<O, TimerStart>) {
                return start();
            } else if constexpr (std::is_same_v<O, TimerPause>) {
                return view.state ? std::optional(pause_at(u)) : std::nullopt;
            } else if constexpr (std::is_same_v<O, TimerToggle>) {
                return live ? pause_at(u) : start();
            } else if constexpr (std::is_same_v<O, TimerReset>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<O, TimerAdd>) {
                // A running stopwatch is always live; a running countdown that ran out counts
                // down again with the added time.
                const int64_t b = std::min(saturating_add(u, amount), timer_max_ms);
                return was_running ? run_from(b) : pause_at(b);
            } else if constexpr (std::is_same_v<O, TimerRemove>) {
                const int64_t v = std::max<int64_t>(saturating_sub(u, amount), 0);
                return live ? run_from(v) : pause_at(v);
            } else {
                static_assert(std::is_same_v<O, TimerSet>);
                const int64_t a = std::min(amount, timer_max_ms);
                return was_running ? run_from(a) : pause_at(a);
            }
        },
        op);
}

std::string timer_text_at(const TimerView& view, int64_t now_ms) {
    if (!view.count_up && countdown_left_ms(view, now_ms) < 1 && !view.zero_text.empty()) {
        return view.zero_text;
    }
    // The value is 0 .. timer_max_ms, so rounding up cannot overflow.
    const int64_t v = timer_value_ms(view, now_ms);
    return format_timer_seconds(view.count_up ? v / 1000 : (v + 999) / 1000, view.format);
}

std::string timer_text_at(const PropertyBag& props, int64_t now_ms) {
    return timer_text_at(timer_settings(props), now_ms);
}

std::string format_timer_seconds(int64_t seconds, TimerFormat format) {
    const int64_t s = std::max<int64_t>(seconds, 0);
    const int64_t h = s / 3600;
    const int64_t m = s / 60 % 60;
    const int64_t sec = s % 60;
    switch (format) {
        case TimerFormat::auto_:
            if (s < 3600) {
                return fmt::format("{}:{:02}", m, sec);
            }
            return fmt::format("{}:{:02}:{:02}", h, m, sec);
        case TimerFormat::h_mm_ss:
            return fmt::format("{}:{:02}:{:02}", h, m, sec);
        case TimerFormat::hh_mm_ss:
            return fmt::format("{:02}:{:02}:{:02}", h, m, sec);
        case TimerFormat::mm_ss:
            return fmt::format("{}:{:02}", s / 60, sec);
        case TimerFormat::seconds:
            return fmt::format("{}", s);
    }
    return fmt::format("{}", s);
}

Result<Value> timer_state_value(const TimerState& state) {
    auto document = json::to_document(state);
    if (!document) {
        return fail("a timer state is plain numbers");
    }
    return Value(PropertyOpaque{std::move(*document)});
}

Result<void> store_timer_state(PropertyBag& props, const std::optional<TimerState>& state) {
    if (!state) {
        props.values.erase(std::string(state_key));
        return {};
    }
    props.values.insert_or_assign(std::string(state_key), TRY(timer_state_value(*state)));
    return {};
}

bool forget_timer_state(std::string_view type_id, PropertyBag& props) {
    if (type_id != timer_type_id || timer_settings(props).keep_running) {
        return false;
    }
    return props.values.erase(std::string(state_key)) > 0;
}

}  // namespace tandra
