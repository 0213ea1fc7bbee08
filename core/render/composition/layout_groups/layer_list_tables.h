#pragma once
// What the layer list of each laid-out scene needs of the collection beyond its quads: which
// layers are clipped to the layers under them (and how far inside the base's edge they keep),
// and the look of each blur box, in units of the drawn picture's height.

#include "model/state/model_state.h"
#include "render/composition/scenes/scene_groups.h"

namespace tandra::render {

// Fills every group's clip groups and blur boxes from its item spans, so it is called once the
// groups' layers have their final indices (after reveals split them).
void put_layer_list_tables(SceneGroups& groups, const ModelState& state);

}  // namespace tandra::render
