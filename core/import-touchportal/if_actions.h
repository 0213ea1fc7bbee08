#pragma once
// An If of a Touch Portal button: the comparisons the studio can ask the same way become the
// test of an `if` block, the others a note.

#include "import-touchportal/action_outcome.h"
#include "json/value.h"

namespace tandra::touchportal {

// `IfOpen` or an "unsupported" note.
ActionOutcome convert_if_action(const json::Value& action);

}  // namespace tandra::touchportal
