#pragma once
// The numbers the quad program draws a layer's look from: its corner shape and radii, its border
// (flat or a neon tube, still, pulsing or travelling around the layer), its glow, and how far all
// of it reaches beyond the picture so the quad can be grown to hold it. A look that draws nothing
// (square corners, no border width, no glow) gives no block and the quad keeps its size.

#include <array>
#include <cstdint>
#include <optional>

#include "base/uuid.h"
#include "model/records/layers/look.h"
#include "render/card/shaders/layer_quad_program.h"
#include "render/passes/border_reactions/border_reactions.h"

namespace tandra::render {

struct LookParams {
    Look block;
    double reach = 0;  // frame pixels the quad grows by on every side
};

// The look of `item` for a picture of `size` frame pixels at `time_ms` (Unix milliseconds).
// `live` holds the tick's values for the layer (a width following a sound, the time its tube
// lit, an ambient colour); none when nothing reacts.
std::optional<LookParams> look_params(const Uuid& item, const tandra::Look& look,
                                      std::array<double, 2> size, int64_t time_ms,
                                      const BorderReaction* live);

// A tube border's light at `time_ms`: with ignition flicker it stutters up from the time the
// reaction says it lit, and its idle flicker dips it now and then; 1 for any other border.
float border_tube_light(const Uuid& layer, const Border& border, const BorderReaction* reaction,
                        int64_t time_ms);

// The phase of a border's animation at `time_ms`, 0 to 1: periods under 100 ms count as 100.
double look_phase(uint32_t period_ms, int64_t time_ms);

}  // namespace tandra::render
