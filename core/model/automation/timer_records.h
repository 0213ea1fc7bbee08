#pragma once
// The records of a timer source: `TimerState`, its run state kept as an opaque JSON value in the
// "timer_state" property, and `TimerOp`, an operation on a timer. An operation never travels
// alone: its "op" tag and "ms" stand in the object of the step or command that carries it.

#include <concepts>
#include <cstdint>
#include <variant>

#include "json/record.h"

namespace tandra {

// Running: `anchor_ms` is the moment a countdown reaches zero, or the moment a stopwatch stood
// at zero, and `value_ms` is 0. Paused: `value_ms` is the value shown and `anchor_ms` is 0.
// A timer that was never started has no state at all.
struct TimerState {
    bool running = false;
    int64_t anchor_ms = 0;  // a Unix moment, ms
    int64_t value_ms = 0;
    friend bool operator==(const TimerState&, const TimerState&) = default;
};
template <std::same_as<TimerState> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::record("State", json::required("running", &S::running),
                        json::defaulted("anchor_ms", &S::anchor_ms),
                        json::defaulted("value_ms", &S::value_ms));
}

struct TimerStart {
    friend bool operator==(const TimerStart&, const TimerStart&) = default;
};
struct TimerPause {
    friend bool operator==(const TimerPause&, const TimerPause&) = default;
};
struct TimerToggle {
    friend bool operator==(const TimerToggle&, const TimerToggle&) = default;
};
struct TimerReset {
    friend bool operator==(const TimerReset&, const TimerReset&) = default;
};
// The amounts are read as given, negative ones included; applying an operation treats a
// negative amount as 0.
struct TimerAdd {
    int64_t ms = 0;
    friend bool operator==(const TimerAdd&, const TimerAdd&) = default;
};
template <std::same_as<TimerAdd> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("ms", &Self::ms));
}
struct TimerRemove {
    int64_t ms = 0;
    friend bool operator==(const TimerRemove&, const TimerRemove&) = default;
};
template <std::same_as<TimerRemove> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("ms", &Self::ms));
}
struct TimerSet {
    int64_t ms = 0;
    friend bool operator==(const TimerSet&, const TimerSet&) = default;
};
template <std::same_as<TimerSet> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("ms", &Self::ms));
}

// Messages name it "Op", as they do the clip wall's and the neon sign's operations.
using TimerOp =
    std::variant<TimerStart, TimerPause, TimerToggle, TimerReset, TimerAdd, TimerRemove, TimerSet>;
template <std::same_as<TimerOp> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("Op", "op",
                                         json::unit_variant<TimerStart>("start", "Start"),
                                         json::unit_variant<TimerPause>("pause", "Pause"),
                                         json::unit_variant<TimerToggle>("toggle", "Toggle"),
                                         json::unit_variant<TimerReset>("reset", "Reset"),
                                         json::struct_variant<TimerAdd>("add", "Add"),
                                         json::struct_variant<TimerRemove>("remove", "Remove"),
                                         json::struct_variant<TimerSet>("set", "Set"));
}

// The amount an add, remove or set carries; 0 for the others.
constexpr int64_t timer_op_ms(const TimerOp& op) {
    return std::visit(
        [](const auto& o) -> int64_t {
            if constexpr (requires { o.ms; }) {
                return o.ms;
            } else {
                return 0;
            }
        },
        op);
}

}  // namespace tandra
