#pragma once
// The "tandra-automation" thread: turns the model's change notices into the layer and scene
// triggers, records program switches and cancels "while on air" runs of a scene that left.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "model/edit/transactions/event_subscription.h"
#include "model/state/model_state.h"

namespace tandra {

struct EngineState;

struct AutomationThreadState {
    EventSubscription notices;
    std::shared_ptr<EngineState> engine;
    std::map<Uuid, bool> visibility;  // the last known visibility of every layer
    uint64_t start_revision = 0;
    std::optional<Uuid> main_canvas;
    std::optional<Uuid> program;  // the program scene this thread last saw
};

// Made from the snapshot current when the engine starts.
AutomationThreadState automation_thread_state(std::shared_ptr<EngineState> engine,
                                              EventSubscription notices);

// Ends when the model ends or, within its wake period, once the engine is stopping.
void automation_loop(AutomationThreadState state);

// A layer id to visible flag for every layer of the collection.
std::map<Uuid, bool> layer_visibility_map(const ModelState& state);
std::string layer_name_for(const ModelState& state, const Uuid& layer);

}  // namespace tandra
