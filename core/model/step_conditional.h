#pragma once
// The step bodies that hold a condition: waiting until it holds, looping while it holds, and
// running one list of steps or another by it. Nested steps are owned by the step holding them.

#include <cstdint>
#include <vector>

#include "json/json.h"
#include "model/condition.h"
#include "model/persisted_enums.h"
#include "model/step_fwd.h"

namespace tandra {

// Waits at most `timeout_ms` (always written); at the time-out the step fails or lets the run
// carry on.
struct StepWaitUntil {
    Condition when;
    uint32_t timeout_ms = 30000;
    OnTimeout on_timeout = OnTimeout::fail;
    friend bool operator==(const StepWaitUntil&, const StepWaitUntil&) = default;
};
constexpr auto describe(json::As<StepWaitUntil>) {
    using S = StepWaitUntil;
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
constexpr auto describe(json::As<StepWhile>) {
    return json::fields(json::required("when", &StepWhile::when),
                        json::required("steps", &StepWhile::steps));
}

struct StepIf {
    Condition when;
    std::vector<Step> then;
    std::vector<Step> otherwise;
    friend bool operator==(const StepIf&, const StepIf&) = default;
};
constexpr auto describe(json::As<StepIf>) {
    return json::fields(
        json::required("when", &StepIf::when),
        json::defaulted("then", &StepIf::then).omit_when(json::when_empty),
        json::defaulted("otherwise", &StepIf::otherwise).omit_when(json::when_empty));
}

}  // namespace tandra
