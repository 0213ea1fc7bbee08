#pragma once
// The running shows and hides of laid-out scene groups, drawn: each layer's quads bent by its
// reveal at the frame time before the group is drawn, and a "pack" effect handed to the layer
// pack transitions as a run over the layer's quads. A roll's shaded strips become layers of
// their own right after the rolled ones, showing the same picture.

#include <cstdint>

#include "model/state/model_state.h"
#include "render/composition/scenes/scene_groups.h"

namespace tandra::render {

// The items are those of the group's scene in `model`; a layer no item of it made, or whose item
// plays no reveal at `now_ms`, is left as it is.
void apply_group_reveals(SceneGroup& group, const ModelState& model, int64_t now_ms);

// The top group and every nested one.
void apply_reveals(SceneGroups& groups, const ModelState& model, int64_t now_ms);

}  // namespace tandra::render
