#pragma once
// Whether a `PackChoice` fits the pack transition it names: a catalogued id, and values only for
// settings that transition declares, each of a kind the setting takes.

#include <string>

#include "base/error.h"
#include "model/effects/layer_transition_check.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// The display name of the choice's transition, or its id when the catalogue has none.
std::string pack_choice_display_name(const PackChoice& choice);

// Nothing, or the text of the first fault: an unknown id, then the settings in byte order of
// their names. Ranges are not checked: the renderer limits values when it uses them.
Result<void> check_pack_choice(const PackChoice& choice);

// The catalogue's answers for the check of a layer's show and hide transitions.
const PackRules& pack_transition_rules();

}  // namespace tandra
