#pragma once
// Firing rules and starting their runs: the one way every trigger starts a rule. `fire_rule`
// refuses firings that would loop (the rule already in the chain, or a chain of more than 7) or
// come too fast (more than 20 in a second); `start_run` evaluates the only-if test, numbers the
// run, applies the rule's concurrency, records it and starts its thread.

#include <string>

#include "automation/engine/runs/fire_context.h"
#include "base/error.h"
#include "model/automation/rule.h"
#include "model/state/model_state.h"

namespace tandra {

struct EngineState;

inline constexpr size_t most_chained_rules = 7;
inline constexpr size_t most_firings_per_second = 20;

void fire_rule(EngineState& engine, const Rule& rule, std::string because, FireContext context);
void start_run(EngineState& engine, const Rule& rule, std::string because, FireContext context);

// As the rule's Run button does; "no such automation" for an id that names no rule.
Result<void> run_rule_now(EngineState& engine, const Uuid& rule);

// Fire every enabled rule of the snapshot, in rule order, whose trigger is of that kind and
// names the given scene, layer or recording state.
void fire_scene_on_air_rules(EngineState& engine, const ModelState& state, const Uuid& scene,
                             const std::string& because, const FireContext& context);
void fire_scene_off_air_rules(EngineState& engine, const ModelState& state, const Uuid& scene,
                              const std::string& because, const FireContext& context);
void fire_layer_shown_rules(EngineState& engine, const ModelState& state, const Uuid& layer,
                            const std::string& because, const FireContext& context);
void fire_layer_hidden_rules(EngineState& engine, const ModelState& state, const Uuid& layer,
                             const std::string& because, const FireContext& context);
void fire_recording_rules(EngineState& engine, const ModelState& state, bool started,
                          const std::string& because);

// Cancels the rule's runs that carry exactly that run key.
void cancel_keyed_runs(EngineState& engine, const Uuid& rule, const std::string& key);

}  // namespace tandra
