// How long the next scene transition plays, as model_queries.h tells.

#include "model/state/layer_transition_plan.h"
#include "model/state/model_queries.h"

namespace tandra {

std::optional<uint32_t> transition_duration_ms(const ModelState& state, const Uuid& key,
                                               const Uuid& from, const Uuid& to) {
    const Transition transition = next_transition(state, key, from, to);
    if (is_cut_transition(transition.kind)) {
        return 0;
    }
    if (std::holds_alternative<Stinger>(transition.kind)) {
        return std::nullopt;
    }
    if (std::holds_alternative<LayerByLayer>(transition.kind)) {
        const std::optional<LayerPlan> plan =
            plan_layer_transition(state, key, from, to, transition);
        return plan ? std::optional<uint32_t>(plan->total_ms) : std::nullopt;
    }
    return transition.duration_ms;
}

}  // namespace tandra
