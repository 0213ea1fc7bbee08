#pragma once
// The rule engine running on each open core: started when the core opens (and again through the
// C interface after a stop), and stopped by core_close before the collection's model ends.

#include <memory>
#include <vector>

#include "answers/replies/detector_fire_records.h"

struct TandraCore;

namespace tandra {

struct EngineState;

// Starts the engine on the core's open collection unless one runs; false without a model.
bool start_core_automation(TandraCore& core);
// Stops and joins the core's engine; a core without one is left alone.
void stop_core_automation(const TandraCore* core);
// A share of the core's running engine; none when it runs none.
std::shared_ptr<EngineState> core_automation(const TandraCore* core);
// The live states of the detectors the core's running engine watches; none without an engine.
std::vector<DetectorStatus> core_detector_statuses(const TandraCore* core);
// Switches the detectors' fire log of the core, kept for the engines it starts later too.
void set_core_fire_log(TandraCore& core, bool on);

}  // namespace tandra
