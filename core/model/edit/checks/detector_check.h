#pragma once
// Whether a picture detector may be stored: it has a name, watches sources or scenes that exist
// and are not a library's own, looks inside the picture, and its rate and thresholds are usable.
// Reads only.

#include <expected>

#include "model/commands/command_error.h"
#include "model/automation/detector.h"
#include "model/state/model_state.h"

namespace tandra {

// The first problem of the detector, or nothing.
std::expected<void, CommandError> check_detector(const ModelState& state,
                                                 const Detector& detector);

}  // namespace tandra
