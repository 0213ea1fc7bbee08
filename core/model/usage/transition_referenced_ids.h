#pragma once
// The ids a scene transition mentions, so that deleting or replacing what they name can find it.

#include <set>

#include "base/uuid.h"
#include "model/records/transitions/transition.h"
#include "model/usage/uuids_in_text.h"

namespace tandra {

// `uuids_in_text` of the transition's compact JSON text; empty when it cannot be written.
std::set<Uuid> transition_referenced_ids(const Transition& transition);

}  // namespace tandra
