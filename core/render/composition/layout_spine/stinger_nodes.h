#pragma once
// What a scene brings on screen when a stinger plays over it: the sources it shows now on the
// canvas, and every scene reachable from it through nested scenes and clip walls' tiles.

#include <cstdint>
#include <set>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra::render {

// The showing set of `scene` on `canvas` at `time_ms`, with every reachable scene added; empty
// without a main canvas. Hidden layers lead nowhere; a scene reached twice is walked once.
std::set<Uuid> stinger_scene_nodes(const ModelState& state, const Uuid& canvas, const Uuid& scene,
                                   int64_t time_ms);

}  // namespace tandra::render
