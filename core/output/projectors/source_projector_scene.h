#pragma once
// A source projector shows one source alone: a private copy of the collection gets a scene of
// its own holding only that source, filling the whole canvas, which is then drawn at the
// projector's picture size (the source's own shape). The live collection is never changed.

#include "base/error.h"
#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

// The ids the private scene and its one layer take; kept for the projector's life, so what the
// renderer keeps by scene or layer stays its own.
struct SourceProjectorIds {
    Uuid scene;
    Uuid item;
};

// The copy with scene `ids.scene` on the main canvas, showing `source` full canvas. "the
// collection has no Main canvas", or why the copy could not be made.
Result<ModelState> source_projector_collection(const ModelState& snapshot, const Uuid& source,
                                               const SourceProjectorIds& ids);

}  // namespace tandra
