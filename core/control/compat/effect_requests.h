#pragma once
// The transition and filter requests over one model snapshot: the built-in cut and fade, the
// collection's saved transitions and its current one, each with a stable id made from its kind
// and name; the filter chain of a source or scene with each filter's settings.

#include <optional>
#include <string_view>

#include "control/compat/scene_requests.h"
#include "model/records/transitions/transition.h"

namespace tandra::control::compat {

// The other studio's transition object: name, id, kind, fixed, duration, settings.
json::Value transition_object(const Transition& transition);

// None when the type is not one of these requests.
std::optional<Outcome> effect_request(const ModelState& state, std::string_view type,
                                      const json::Value& data, const RunNative& run);

}  // namespace tandra::control::compat
