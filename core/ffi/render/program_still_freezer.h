#pragma once
// The still freezer an automation engine's freeze-still steps call: the still is frozen on the
// renderer drawing this core's program, wherever that renderer is.

#include <memory>

#include "automation/engine/engine_state.h"
#include "live/core_outputs.h"

namespace tandra {

// Holds the core's outputs weakly, and through them the program clock: once either is gone a
// freeze answers "the preview closed". Without a save path the still is kept among the
// renderer's stills and its key is the answer; with one it is saved into that folder as a PNG
// file under a free name, and the file's path is the answer.
std::shared_ptr<EngineFreezer> core_still_freezer(std::weak_ptr<live::CoreOutputs> outputs);

}  // namespace tandra
