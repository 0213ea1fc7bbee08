#pragma once
// The clip groups of a laid-out scene, read from its layers' clip settings: a layer that clips
// to the layer below shows only where the nearest layer under it that does not clip (its base)
// has a picture. Each base with the layers clipped to it is one group, by the indices of the
// laid-out layers each item produced (a base that drew no layer this frame gives an empty base
// range: what is clipped to it shows nowhere).

#include <vector>

#include "model/state/model_state.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/passes/layer_lists/prepared_layer_list.h"

namespace tandra::render {

// In layer order; none for a scene the collection does not hold or whose layers name no item of
// its layouts.
std::vector<LayerClipGroup> scene_clip_groups(const SceneGroup& group, const ModelState& model);

}  // namespace tandra::render
