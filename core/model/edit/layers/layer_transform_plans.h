#pragma once
// Pasting one size and position (with its crop) onto many layers, as the style paste does with
// those two parts: one transform sent to several layers, and one layer's copied onto others.

#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "model/edit/layers/layer_style.h"
#include "model/state/model_state.h"

namespace tandra {

// The crop and transform of `transform` pasted onto the layers that are not locked; each locked
// layer (each id once) has every part skipped with "lock". A missing layer counts as unlocked,
// so the paste reports it as not found.
PastePlan plan_set_transform(const ModelState& state, const Style& transform,
                             const std::vector<Uuid>& layers);

// The crop and transform of `from` pasted onto `to`; the copy's error when it has neither.
Result<PastePlan> copy_transform(const ModelState& state, const Uuid& from,
                                 const std::vector<Uuid>& to);

}  // namespace tandra
