#pragma once
// Which sources viewers hear now: those shown in the program scene of every active canvas,
// through nested scenes, skipping hidden layers and scenes without sound.

#include <set>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

std::set<Uuid> on_air_sources(const ModelState& state);

}  // namespace tandra
