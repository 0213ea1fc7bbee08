// Which scene transition plays, as model_queries.h tells.

#include "model/state/model_queries.h"

namespace tandra {

namespace {

const Transition* pair_transition(const ModelState& state, const Uuid& from, const Uuid& to) {
    return state.transition_pairs.find(std::pair{from, to});
}

}  // namespace

Transition scene_transition(const ModelState& state, const Uuid& scene_id) {
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    if (scene != nullptr && (*scene)->transition_in) {
        return *(*scene)->transition_in;
    }
    return state.transition;
}

Transition transition_for(const ModelState& state, const std::optional<Uuid>& from,
                          const Uuid& to) {
    if (from) {
        if (const Transition* pair = pair_transition(state, *from, to)) {
            return *pair;
        }
        // A pair keyed by a divider covers every scene in the part of the list it heads.
        if (std::optional<Uuid> group = divider_before(state, *from)) {
            if (const Transition* pair = pair_transition(state, *group, to)) {
                return *pair;
            }
        }
    }
    return scene_transition(state, to);
}

Transition next_transition(const ModelState& state, const Uuid& key,
                           const std::optional<Uuid>& from, const Uuid& to) {
    const TransitionOverride* waiting = state.transition_overrides.find(key);
    if (waiting != nullptr && waiting->target == to) {
        return waiting->transition;
    }
    return transition_for(state, from, to);
}

std::vector<const Transition*> all_transitions(const ModelState& state) {
    std::vector<const Transition*> all{&state.transition};
    for (const Transition& transition : state.transitions) {
        all.push_back(&transition);
    }
    for (const auto& [id, scene] : state.scenes) {
        if (scene->transition_in) {
            all.push_back(&*scene->transition_in);
        }
    }
    for (const auto& [key, transition] : state.transition_pairs) {
        all.push_back(&transition);
    }
    return all;
}

}  // namespace tandra
