#pragma once
// A text source's running text effect, but only when it was started for the text the source
// shows now: a text changed since then no longer counts as animating.

#include <unordered_map>

#include "base/uuid.h"
#include "model/records/property_bag.h"
#include "render/live/live_queries.h"
#include "render/timing/text_reveal_state.h"

namespace tandra::render {

using TextEffectStates = std::unordered_map<Uuid, TextRevealState, LiveIdHash>;

// None when the source has no record, its "text" is absent or not a Text value, or differs.
const TextRevealState* text_effect_state_for(const TextEffectStates& states, const Uuid& source,
                                             const PropertyBag& props);

}  // namespace tandra::render
