#pragma once
// Whether a layer transition's tuning values are empty. The writers of a `LayerTransition` (the
// project, command and bundle codecs) leave "params" out exactly then, so all of them ask here.

#include "model/records/layers/layer_transition.h"

namespace tandra {

// True when no number is set and neither flag is on; a number set to 0 still counts as set.
inline bool layer_params_is_empty(const LayerParams& params) {
    return params.empty();
}

}  // namespace tandra
