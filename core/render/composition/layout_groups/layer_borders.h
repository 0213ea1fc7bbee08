#pragma once
// Layer looks on the laid-out scenes: each layer whose look draws something gets the quad look
// that draws it (its shape, corner radii, colours, alignment and tube), at the width the tick's
// border reactions give it when its width follows a sound, with the glow of its ambient colour.
// A border or glow standing outside the picture widens the layer's quad by its reach, the
// picture keeping its place.

#include <vector>

#include "model/records/layers/look.h"
#include "model/state/model_state.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/layout_groups/look_params.h"
#include "render/passes/border_reactions/border_reactions.h"

namespace tandra::render {

// The layers of every scene's layouts that have a border reacting to something (a sound, an
// ambient colour, a tube's flicker), scenes in id order, layouts in canvas order, layers in order.
std::vector<BorderRow> border_rows(const ModelState& state);

// Puts `look` of the layer `item` on its quad at `time_ms`; `unit` is the pixels of one layout
// unit (the canvas's reference height). A look that draws nothing, or a frame without area,
// leaves the layer as it is. True when the quad was grown to hold what the look draws outside.
bool apply_layer_look(PlacedLayer& layer, const Uuid& item, const tandra::Look& look, double unit,
                      int64_t time_ms, const BorderReaction* reaction);

}  // namespace tandra::render
