#pragma once
// The layers a Move frame keeps only as clip masks, drawn that way: each laid-out layer of such
// an item is marked to be drawn into the masks of the layers clipped to it and never onto the
// picture, so the white mask layer never shows.

#include "render/composition/scenes/scene_groups.h"
#include "render/passes/move_transition/move_groups.h"

namespace tandra::render {

// Marks the layers of every group whose item the frame's opacities give `clip_mask_only`.
void mark_clip_mask_layers(SceneGroups& groups, const MoveOpacityOverrides& opacity);

}  // namespace tandra::render
