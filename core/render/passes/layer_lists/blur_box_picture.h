#pragma once
// Runs a blur box's plan (blur_box_plan.h) in the frame's encoder: the copy of the target under
// the box, its blur and the last pass that gives the picture the blur box's quad shows.

#include <optional>

#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/layer_lists/draw_layer_list.h"

namespace tandra::render {

// None when the target cannot be copied from, the plan has no backdrop, or the card refuses the
// backdrop's texture (then the renderer's out-of-room flag is set).
std::optional<PassOutput> blur_box_picture(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                                           const LayerListTarget& target, const PlacedLayer& layer,
                                           const BlurBoxSettings& settings, double aspect);

}  // namespace tandra::render
