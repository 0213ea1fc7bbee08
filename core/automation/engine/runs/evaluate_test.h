#pragma once
// Whether an automation condition holds now. Every evaluated node appends one entry to the
// run's condition log (children before their parent; at most 10000 entries).

#include <cstdint>
#include <expected>
#include <string>

#include "automation/engine/runs/fire_context.h"
#include "model/automation/condition.h"
#include "model/rules/settling.h"

namespace tandra {

struct EngineState;

using TestResult = std::expected<bool, std::string>;

// `step_number` is 0 for a rule's only-if test, else the number of the step that asks.
TestResult evaluate_test(EngineState& engine, const Condition& test, uint64_t step_number,
                         const FireContext& fire, RunState& run);

// What is still moving on air, as the engine saw the last program switch.
SettleSample current_transition_state(EngineState& engine);

}  // namespace tandra
