#pragma once
// The replay saver an automation engine's save-replay steps call: the clip is saved from the
// replay buffer this core runs, wherever its renderer is.

#include <memory>

#include "automation/engine/engine_state.h"
#include "live/core_outputs.h"

namespace tandra {

// Holds the core's outputs weakly: once they are gone a save answers "the preview closed".
std::shared_ptr<EngineReplaySaver> core_replay_saver(std::weak_ptr<live::CoreOutputs> outputs);

}  // namespace tandra
