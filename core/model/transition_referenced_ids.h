#pragma once
// The ids a scene transition mentions, so that deleting or replacing what they name can find it.

#include <set>
#include <string_view>

#include "base/base.h"
#include "model/transition.h"

namespace tandra {

// Every 36-character hyphenated UUID (either case, dashes after the 8th, 12th, 16th and 20th
// digit) that is not preceded by a hexadecimal digit, in id order, each once.
std::set<Uuid> uuids_in_text(std::string_view text);

// `uuids_in_text` of the transition's compact JSON text; empty when it cannot be written.
std::set<Uuid> transition_referenced_ids(const Transition& transition);

}  // namespace tandra
