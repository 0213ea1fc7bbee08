#pragma once
// What the trigger watchers (chat, outputs, audio levels, media, detectors, the application in
// front, stopped sources, dynamic sources) use of the engine, in one place. A watcher runs as an
// `EngineWorker` (an owned thread that returns once `engine_stopping` holds), keeps its own
// event queue, and starts rules with `fire_rule_with_fields`.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "automation/engine/engine.h"
#include "automation/engine/runs/fire_context.h"
#include "model/automation/rule.h"
#include "model/state/model_state.h"

namespace tandra {

struct EngineState;

// What a trigger hands to the run it starts.
struct TriggerFiring {
    std::map<std::string, std::string> fields;  // "trigger." + name, and the kind's own prefix
    std::optional<std::string> run_key;         // cancel_keyed_runs ends the runs of one key
    std::optional<Uuid> screen;                 // the screen whose picture a detector matched
};

// Fires the rule (loop guard, rate limit, only-if test, concurrency) with the trigger's fields.
void fire_rule_with_fields(EngineState& engine, const Rule& rule, std::string because,
                           TriggerFiring firing);

// The published model state; rules are visited in the order of its rule map.
std::shared_ptr<const ModelState> engine_snapshot(const EngineState& engine);
// Milliseconds since the engine started, on the clock every engine wait uses.
uint64_t engine_now_ms(const EngineState& engine);

// While a trigger's condition lasts: what the rule changed is put back when it ends.
void record_put_back(EngineState& engine, const ModelState& state, const Rule& rule,
                     std::string label);
void put_back_rule(EngineState& engine, const Uuid& rule, const ModelState& state);
void cancel_keyed_runs(EngineState& engine, const Uuid& rule, const std::string& key);
void cancel_rule_runs(EngineState& engine, const Uuid& rule);

// The latest readings tests compare with, and one detector evaluation's cost.
void set_sampled_levels(EngineState& engine, std::map<Uuid, float> levels);
void add_rule_cost(EngineState& engine, const Uuid& rule, const std::string& name, double ms);

}  // namespace tandra
