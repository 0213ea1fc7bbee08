#pragma once
// The step bodies that shape a run rather than act on the studio: pauses, a counted loop, a step
// held for a time, a step given a name, and the end of the run. Nested steps are owned by the
// step holding them. Reading checks the types only: a zero pause, a "max_ms" below "ms" and an
// empty list are read as given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/base.h"
#include "json/json.h"
#include "model/box.h"
#include "model/expression.h"
#include "model/step_fwd.h"

namespace tandra {

// A pause of `ms`, or with `max_ms` a pause of a random length from `ms` to `max_ms`.
struct StepWait {
    uint32_t ms = 0;
    std::optional<uint32_t> max_ms;
    friend bool operator==(const StepWait&, const StepWait&) = default;
};
constexpr auto describe(json::As<StepWait>) {
    return json::fields(
        json::required("ms", &StepWait::ms),
        json::optional_defaulted("max_ms", &StepWait::max_ms).omit_when(json::when_none));
}

// Waits for the named layer's transition, or without one for the scene transition.
struct StepWaitTransition {
    std::optional<Uuid> item;
    friend bool operator==(const StepWaitTransition&, const StepWaitTransition&) = default;
};
constexpr auto describe(json::As<StepWaitTransition>) {
    return json::fields(
        json::optional_defaulted("item", &StepWaitTransition::item).omit_when(json::when_none));
}

// `times` is evaluated when the step runs.
struct StepRepeat {
    Expression times;
    std::vector<Step> steps;
    friend bool operator==(const StepRepeat&, const StepRepeat&) = default;
};
constexpr auto describe(json::As<StepRepeat>) {
    return json::fields(json::required("times", &StepRepeat::times),
                        json::required("steps", &StepRepeat::steps));
}

// Applies `action` for `ms`.
struct StepFor {
    Box<Step> action;
    uint32_t ms = 0;
    friend bool operator==(const StepFor&, const StepFor&) = default;
};
constexpr auto describe(json::As<StepFor>) {
    return json::fields(json::required("action", &StepFor::action),
                        json::required("ms", &StepFor::ms));
}

// Ends the run of the rule, with a text that goes with the stop.
struct StepStop {
    std::optional<std::string> message;
    friend bool operator==(const StepStop&, const StepStop&) = default;
};
constexpr auto describe(json::As<StepStop>) {
    return json::fields(
        json::optional_defaulted("message", &StepStop::message).omit_when(json::when_none));
}

// Runs `action` and files what it produced under `name`, where later steps of the run find it
// (the tile a clip-wall pick chose is "steps.<name>.tile").
struct StepLabel {
    std::string name;
    Box<Step> action;
    friend bool operator==(const StepLabel&, const StepLabel&) = default;
};
constexpr auto describe(json::As<StepLabel>) {
    return json::fields(json::required("name", &StepLabel::name),
                        json::required("action", &StepLabel::action));
}

}  // namespace tandra
