#pragma once
// Runs a planned blur (see blur_plan.h) as filter passes in the frame's encoder.

#include <cstdint>

#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

// The output of the last pass: premultiplied colour at the plan's size (the input's, or smaller
// after halvings). Every pass reads the one before; only the last output is kept.
PassOutput blur_picture(PassRenderer& renderer, WGPUCommandEncoder encoder, WGPUBindGroup input,
                        uint32_t width, uint32_t height, float input_alpha, float radius,
                        bool fading_edges, bool box);

}  // namespace tandra::render
