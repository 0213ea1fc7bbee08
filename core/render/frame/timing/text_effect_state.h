#pragma once
// A text source's running text effect, but only when it was started for the text the source
// shows now: a text changed since then no longer counts as animating.

#include <string_view>
#include <unordered_map>

#include "base/uuid.h"
#include "render/frame/timing/id_hash.h"
#include "render/frame/timing/text_reveal_state.h"

namespace tandra::render {

// The frame pass's text effects, by text source.
using TextEffectStates = std::unordered_map<Uuid, TextRevealState, TimingIdHash>;

// None when the source has no record, or its record was started for another text than
// `shown_text` (the source's text as it is laid out now).
const TextRevealState* text_effect_state_for(const TextEffectStates& states, const Uuid& source,
                                             std::string_view shown_text);

}  // namespace tandra::render
