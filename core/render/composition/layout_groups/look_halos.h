#pragma once
// The halos of a layer's look: its source's enabled outer glows and drop shadows, drawn by the
// quad program as soft copies of the look's shape under the layer, so a rounded or circular layer
// casts a rounded shadow rather than the square one of its picture.

#include <array>

#include "model/records/sources/source.h"
#include "render/card/shaders/layer_quad_program.h"

namespace tandra::render {

// Replaces `look`'s halos with those of `source`'s filters in their order, at most four: enabled
// glows and shadows the card draws, not placed inside, with an opacity above 0. `frame` is the
// layer's frame size (the look's units) and `picture` the pixels of the picture it shows; a
// filter's offset and softness are picture pixels, so they grow as the picture is scaled up.
void fill_look_halos(Look& look, const Source& source, std::array<double, 2> frame,
                     std::array<double, 2> picture);

}  // namespace tandra::render
