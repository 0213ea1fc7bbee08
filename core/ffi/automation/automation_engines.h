#pragma once
// The rule engine running on each open core: started and stopped through the C interface, and
// stopped by core_close before the collection's model ends.

#include <memory>

struct TandraCore;

namespace tandra {

struct EngineState;

// Starts the engine on the core's open collection unless one runs; false without a model.
bool start_core_automation(TandraCore& core);
// Stops and joins the core's engine; a core without one is left alone.
void stop_core_automation(const TandraCore* core);
// A share of the core's running engine; none when it runs none.
std::shared_ptr<EngineState> core_automation(const TandraCore* core);

}  // namespace tandra
