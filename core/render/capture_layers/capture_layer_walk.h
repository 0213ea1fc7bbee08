#pragma once
// The capture layers a laid-out scene shows on the canvas, nested scenes included: each camera,
// game, window or display capture layer (or a layer of a source that shows one) with its corners
// on the canvas and the regions it is clipped to (the quads of the nested scenes it is drawn
// through and their canvases), and whether it hides what lies under it.

#include <vector>

#include "model/state/model_state.h"
#include "render/capture_layers/capture_layers.h"
#include "render/scenes/scene_groups.h"

namespace tandra::render {

// Appends, in drawing order, a capture layer for every capture layer of `groups`' top scene and
// of the scenes nested in it, up to 32 levels down. Layers at an opacity of 0.001 or less (their
// own times the scenes' they are drawn through) are passed over; a layer covers at an opacity of
// 0.999 or more, blended normally, and with a look only when its shape is a plain rectangle.
void collect_capture_layers(std::vector<CaptureLayer>& out, const SceneGroups& groups,
                            const ModelState& model);

}  // namespace tandra::render
