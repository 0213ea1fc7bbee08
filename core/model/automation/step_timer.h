#pragma once
// The step body that operates a timer source. Its operation stands in the step object itself:
// "op" and, for add, remove and set, "ms", beside "source" and "per_amount".

#include <concepts>

#include "base/uuid.h"
#include "json/record.h"
#include "model/automation/timer_records.h"

namespace tandra {

// With `per_amount` the operation's "ms" counts once per unit of the amount the starting event
// carries (scale_timer_ms).
struct StepTimer {
    Uuid source;
    TimerOp op;
    bool per_amount = false;
    friend bool operator==(const StepTimer&, const StepTimer&) = default;
};
template <std::same_as<StepTimer> Self>
constexpr auto describe(json::As<Self>) {
    // "source" comes first, so a step without it is refused before its operation is looked at.
    return json::fields(
        json::required("source", &Self::source), json::spread(&Self::op),
        json::defaulted("per_amount", &Self::per_amount).omit_when(json::when_false));
}

}  // namespace tandra
