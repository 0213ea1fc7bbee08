#pragma once
// The step bodies that hold a condition: waiting until it holds, looping while it holds, and
// running one list of steps or another by it. Nested steps are owned by the step holding them.

#include <concepts>
#include <cstdint>
#include <vector>

#include "json/record.h"
#include "model/automation/condition.h"
#include "model/records/values/persisted_enums.h"
#include "model/automation/step_fwd.h"

namespace tandra {

// Waits at most `timeout_ms` (always written); at the time-out the step fails or lets the run
// carry on.
struct StepWaitUntil {
    Condition when;
    uint32_t timeout_ms = 30000;
    OnTimeout on_timeout = OnTimeout::fail;
    friend bool operator==(const StepWaitUntil&, const StepWaitUntil&) = default;
};
template <std::same_as<StepWaitUntil> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(json::required("when", &S::when),
                        json::defaulted("timeout_ms", &S::timeout_ms),
                        json::defaulted("on_timeout", &S::on_timeout).omit_when([](OnTimeout t) {
                            return t == OnTimeout::fail;
                        }));
}

struct StepWhile {
    Condition when;
    std::vector<Step> steps;
    friend bool operator==(const StepWhile&, const StepWhile&) = default;
};
template <std::same_as<StepWhile> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("when", &Self::when), json::required("steps", &Self::steps));
}

struct StepIf {
    Condition when;
    std::vector<Step> then;
    std::vector<Step> otherwise;
    friend bool operator==(const StepIf&, const StepIf&) = default;
};
template <std::same_as<StepIf> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("when", &Self::when),
                        json::defaulted("then", &Self::then).omit_when(json::when_empty),
                        json::defaulted("otherwise", &Self::otherwise).omit_when(json::when_empty));
}

}  // namespace tandra
