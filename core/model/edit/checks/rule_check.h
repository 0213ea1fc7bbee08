#pragma once
// Whether an automation rule may be stored: every node it names exists and is of the right kind,
// every duration, threshold and nesting depth lies inside its limit, and its texts (regular
// expression, variable names, hotkey) are ones the automation engine can use. Reads only.

#include <expected>

#include "base/uuid.h"
#include "model/commands/command_error.h"
#include "model/records/automation/media_point.h"
#include "model/state/model_state.h"
#include "model/automation/rule.h"

namespace tandra {

// The first problem of the rule, or nothing.
std::expected<void, CommandError> check_rule(const ModelState& state, const Rule& rule);

// The point's range, then, for a source that exists, that it is a media source. A missing source
// passes: the trigger refuses it before, and a condition may name one.
std::expected<void, CommandError> check_media_point(const IdMap<Source>& sources,
                                                    const Uuid& source, const MediaPoint& point);

}  // namespace tandra
