#pragma once
// Putting back what automations changed: the commands that restore a thing to the value a
// snapshot holds, the values they expect to find (so that what the user changed since is left
// alone), the rule-level journal and applying restores as one transaction of the rule.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/engine/runs/fire_context.h"
#include "model/automation/rule.h"
#include "model/state/model_state.h"

namespace tandra {

struct EngineState;

// Restores, to the values `state` holds, what the steps change that can be put back: layer
// visibility and placement, the scene on air, a filter's switch and its faded values, a mirror's
// source, a text, a plug-in setting, a source's mute and volume, a neon sign's colours. A layer
// glides back from a framing and a filter value fades back as they came. The first step that
// touches a thing decides its command.
std::vector<Command> restore_commands_for(const ModelState& state, const std::vector<Step>& steps);
// The rule's steps, then its else steps.
std::vector<Command> restore_commands_for(const ModelState& state, const Rule& rule);
std::vector<ExpectedValue> expected_values_of(const std::vector<Command>& restore,
                                              const ModelState& state);
// The restores whose thing still holds its expected value; one that existed then and is gone
// now drops its command.
std::vector<Command> unchanged_restores(const std::vector<Command>& restore,
                                        const std::vector<ExpectedValue>& expected,
                                        const ModelState& state);

// Applies the commands as one transaction of the rule. A program switch it makes is remembered
// under its revision with the run's context, before the automation thread can see the notice.
std::optional<std::string> apply_put_back(EngineState& engine, const Rule& rule,
                                          uint64_t step_number, std::vector<Command> commands,
                                          const FireContext& context);

void record_put_back(EngineState& engine, const ModelState& state, const Rule& rule,
                     std::string label);
// Cancels the rule's runs and starts putting its journal record back on a thread of its own.
void put_back_rule(EngineState& engine, const Uuid& rule, const ModelState& state);

// Applies a run's own put-back entries, last first; the message of the last failure.
std::optional<std::string> unwind_put_backs(EngineState& engine, const Rule& rule,
                                            const FireContext& context, RunState& run);

}  // namespace tandra
