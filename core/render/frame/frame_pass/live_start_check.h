#pragma once
// Whether a nested scene still waits for a live source: one of the sources it shows on the
// canvas is of a live kind and has no live record yet, or one with neither a picture nor a
// status text. A layer's item state is not made while its nested scene waits.

#include <cstdint>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/frame/frame_pass/frame_phases.h"

namespace tandra::render {

bool nested_scene_waits_for_live_source(FramePhases& phases, const ModelState& snapshot,
                                        const Uuid& canvas, const Uuid& nested_scene,
                                        int64_t now_ms);

}  // namespace tandra::render
