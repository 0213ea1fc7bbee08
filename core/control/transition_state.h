#pragma once
// A transition as remote-control clients see it: its kind's type word, the name users know it
// by, how long it plays and whether backward.

#include <string_view>

#include "json/value.h"
#include "model/records/transitions/transition.h"

namespace tandra {

// "cut", "fade", "fade_to_color", "slide", "swipe", "luma_wipe", "stinger", "move", "effect",
// "shader", "pack" or "layer_by_layer": one word per kind, whichever effect or pack it plays.
std::string_view transition_type_word(const TransitionKind& kind);

// {"type", "name", "duration_ms", "reverse"}; a pack's name comes from the pack catalogue.
json::Value transition_state_object(const Transition& transition);

}  // namespace tandra
