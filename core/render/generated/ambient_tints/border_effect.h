#pragma once
// Which ambient match effect a layer border takes its colour from: the first enabled one with a
// tint on the node the border names ("ambient_from"), or, when it names none, the enabled one of
// the smallest id across the collection that has a tint.

#include <optional>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/generated/ambient_tints/ambient_tints.h"

namespace tandra::render {

// A copy of the effect; none when no enabled ambient match effect there has a tint.
std::optional<Filter> border_ambient_effect(const ModelState& model,
                                            const std::optional<Uuid>& ambient_from,
                                            const AmbientTints& tints);

}  // namespace tandra::render
