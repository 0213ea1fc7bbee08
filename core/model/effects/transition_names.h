#pragma once
// How users meet a scene transition: the name shown for it, its kind's label, and the short
// "type id" a kind goes by (the remote control, the front end's transition types), with the
// starting settings of a kind made from one.

#include <optional>
#include <string>
#include <string_view>

#include "model/effects/layer_transition_check.h"
#include "model/records/transitions/transition.h"

namespace tandra {

// The user's name exactly as stored when it is not blank; else a pack's display name (its id
// when the catalogue has no such pack); else the kind's label.
std::string transition_display_name(const Transition& transition, const PackRules& packs);

// "Cut", "Fade to color", an effect's label, a pack's display name ("Pack transition" for a pack
// the catalogue does not have), ...
std::string transition_kind_label(const TransitionKind& kind, const PackRules& packs);

// The kind's "type" word, but an effect's own name for an effect and "pack:" and the id for a
// pack.
std::string transition_type_id(const TransitionKind& kind);

// A new kind with its starting settings, from a type id compared exactly. None for a text that
// names no kind, for "pack:" with an id the catalogue lacks, and for the kinds that cannot be
// made from a type id alone ("stinger" and "shader" need a file; "effect" and "pack" need to
// say which).
std::optional<TransitionKind> default_transition_kind(std::string_view type_id,
                                                      const PackRules& packs);

}  // namespace tandra
