#pragma once
// A scene group as the layer list draws it: each layer's picture (its own, the picture of the
// nested scene it shows, or the picture standing in for its item), its clip groups and blur
// boxes, and the halos of its looks cast as shadows of their shapes. The whole scene and each
// run of a scene drawn run by run are drawn from it.

#include "render/composition/scenes/draw_context.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/composition/scenes/scene_services.h"
#include "render/passes/layer_lists/prepared_layer_list.h"

namespace tandra::render {

// The group's layout at its current width and height; a layer-sized override replaces the
// layer's picture, a whole-target one is left to `whole_target_pictures`.
PreparedLayerList scene_layer_list(const SceneGroup& group, const OverridePictures& overrides,
                                   const DrawContext& context);

// The overrides drawn over all of the target just before their layers.
LayerPictures whole_target_pictures(const OverridePictures& overrides);

}  // namespace tandra::render
