#pragma once
// The step bodies that shape a run rather than act on the studio: pauses, a counted loop, a step
// held for a time, a step given a name, and the end of the run. Nested steps are owned by the
// step holding them. Reading checks the types only: a zero pause, a "max_ms" below "ms" and an
// empty list are read as given.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/box.h"
#include "model/automation/expression.h"
#include "model/automation/step_fwd.h"

namespace tandra {

// A pause of `ms`, or with `max_ms` a pause of a random length from `ms` to `max_ms`.
struct StepWait {
    uint32_t ms = 0;
    std::optional<uint32_t> max_ms;
    friend bool operator==(const StepWait&, const StepWait&) = default;
};
template <std::same_as<StepWait> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::required("ms", &Self::ms),
        json::optional_defaulted("max_ms", &Self::max_ms).omit_when(json::when_none));
}

// Waits for the named layer's transition, or without one for the scene transition.
struct StepWaitTransition {
    std::optional<Uuid> item;
    friend bool operator==(const StepWaitTransition&, const StepWaitTransition&) = default;
};
template <std::same_as<StepWaitTransition> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("item", &Self::item).omit_when(json::when_none));
}

// `times` is evaluated when the step runs.
struct StepRepeat {
    Expression times;
    std::vector<Step> steps;
    friend bool operator==(const StepRepeat&, const StepRepeat&) = default;
};
template <std::same_as<StepRepeat> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("times", &Self::times),
                        json::required("steps", &Self::steps));
}

// Applies `action` for `ms`.
struct StepFor {
    Box<Step> action;
    uint32_t ms = 0;
    friend bool operator==(const StepFor&, const StepFor&) = default;
};
template <std::same_as<StepFor> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("action", &Self::action), json::required("ms", &Self::ms));
}

// Ends the run of the rule, with a text that goes with the stop.
struct StepStop {
    std::optional<std::string> message;
    friend bool operator==(const StepStop&, const StepStop&) = default;
};
template <std::same_as<StepStop> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::optional_defaulted("message", &Self::message).omit_when(json::when_none));
}

// Runs `action` and files what it produced under `name`, where later steps of the run find it
// (the tile a clip-wall pick chose is "steps.<name>.tile").
struct StepLabel {
    std::string name;
    Box<Step> action;
    friend bool operator==(const StepLabel&, const StepLabel&) = default;
};
template <std::same_as<StepLabel> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("name", &Self::name),
                        json::required("action", &Self::action));
}

}  // namespace tandra
