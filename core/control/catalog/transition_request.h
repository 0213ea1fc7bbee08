#pragma once
// The transition a request asks for: a saved transition's name, a kind's word (a type, an
// effect's name, "pack:" and a pack's id) or nothing, with a duration and a reverse flag, over the
// transition the request starts from.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "control/catalog/executor.h"
#include "model/records/transitions/transition.h"
#include "model/state/model_state.h"

namespace tandra::control {

struct TransitionRequest {
    std::optional<std::string> name;
    std::optional<uint32_t> duration_ms;
    std::optional<bool> reverse;
    bool empty() const { return !name && !duration_ms && !reverse; }
};

// "transition" (a text), "duration_ms" (a whole number from 0) and "reverse" (a boolean).
TransitionRequest read_transition_request(const json::Value& params);

// The transition the request makes of `base`; a kind that needs more than a word (-32602), a
// word that names nothing (-32011 with every choice) or a transition the model would refuse
// (-32602 with the model's text) fail.
std::expected<Transition, ActionError> transition_from_request(const ModelState& state,
                                                               const TransitionRequest& request,
                                                               const Transition& base);

// {"type", "name", "duration_ms", "reverse"}.
json::Value transition_summary_value(const Transition& transition);

}  // namespace tandra::control
