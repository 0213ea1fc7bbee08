#pragma once
// Layer borders on the laid-out scenes: each layer whose look has a border gets the quad look
// that draws it (its shape, corner radii, colours, alignment and tube), at the width the tick's
// border reactions give it when its width follows a sound, with the glow of its ambient colour.
// A border standing outside the picture widens the layer's quad by its reach, the picture keeping
// its place.

#include <vector>

#include "model/records/look.h"
#include "model/state/model_state.h"
#include "render/border_reactions/border_reactions.h"
#include "render/layout/laid_out_scene.h"

namespace tandra::render {

// The layers of every scene's layouts that have a border reacting to something (a sound, an
// ambient colour, a tube's flicker), scenes in id order, layouts in canvas order, layers in order.
std::vector<BorderRow> border_rows(const ModelState& state);

// Puts the look of `look`'s border on the layer; `unit` is the pixels of one layout unit (the
// canvas's reference height). `light` is the border's strength (a tube's flicker). A layer without
// a border, or whose frame has no area, is left as it is.
void apply_layer_border(PlacedLayer& layer, const tandra::Look& look, double unit,
                        const BorderReaction* reaction, float light = 1.0f);

// A tube border's light at `time_ms`: with ignition flicker it stutters up from the time the
// reaction says it lit, and its idle flicker dips it now and then; 1 for any other border.
float border_tube_light(const Uuid& layer, const Border& border, const BorderReaction* reaction,
                        int64_t time_ms);

}  // namespace tandra::render
