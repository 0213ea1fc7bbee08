#pragma once
// The canvas layout the program clock asks for each frame, laid out from the model with the
// still pictures the renderer holds (image sources' files); layers whose pictures it does not
// hold yet are left out of the frame.

#include <cstdint>
#include <optional>

#include "model/state/model_state.h"
#include "render/frame_pass/frame_phases.h"
#include "render/renderer/gpu_renderer.h"

namespace tandra::render {

std::optional<CanvasLayout> lay_out_with_stills(GpuRenderer& renderer, const ModelState& state,
                                                const Uuid& canvas, const Uuid& scene,
                                                int64_t time_ms);

}  // namespace tandra::render
