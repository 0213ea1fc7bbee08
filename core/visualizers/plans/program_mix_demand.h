#pragma once
// Whether some visual source of the collection listens to the program mix: a visualizer, or a
// generated background that reacts to sound, with the program mix among its audio inputs. The
// audio service keeps the engine's program-mix tap only while this holds.

#include "model/state/model_state.h"

namespace tandra {

// Walks the sources in key order; the first listener of the program mix decides.
bool program_mix_wanted(const ModelState& state);

}  // namespace tandra
