#pragma once
// The checks an edit runs before it stores a dynamic source's library: every rule must be one
// that can hold, and the library's sources must be exactly the dynamic source's members (members
// come and go only through the commands that add and remove library items).

#include "base/error.h"
#include "base/uuid.h"
#include "model/dynamic/dynamic_match.h"
#include "model/state/model_state.h"

namespace tandra {

// Refuses a rule with days that do not exist, times outside the day, no category, a holiday
// reaching over 60 days or no phrase to look for.
Result<void> validate_match(const Match& match);

// The first refused rule in item order, then the first named source that is not a member of
// `dynamic_id`, then the first member (in id order) the library does not name.
Result<void> validate_library(const ModelState& state, const Uuid& dynamic_id,
                              const dynamic::Library& library);

}  // namespace tandra
