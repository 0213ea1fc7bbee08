#pragma once
// The throw-away collection a Move or a layer-by-layer transition is previewed on: a main canvas
// of the preview's size at 60 frames per second, the scene "Out" on program and the scene "In"
// beside it, both built from plain colour layers in the preview scene's two layouts by one
// transaction labelled "thumbnail".

#include <cstdint>

#include "base/error.h"
#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra::clock {

struct MovePreviewCollection {
    ModelState state;
    Uuid canvas;
    Uuid out_scene;  // the first layout, on program
    Uuid in_scene;   // the second layout
    uint32_t width = 1;
    uint32_t height = 1;
};

// Layer ids are taken at `unix_ms`. Fails only when the collection refuses the transaction.
Result<MovePreviewCollection> move_preview_collection(uint32_t width, uint32_t height,
                                                      uint64_t unix_ms);

}  // namespace tandra::clock
