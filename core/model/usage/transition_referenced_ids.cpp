#include "model/usage/transition_referenced_ids.h"

namespace tandra {

std::set<Uuid> transition_referenced_ids(const Transition& transition) {
    auto text = json::to_compact(transition);
    if (!text) {
        return {};
    }
    return uuids_in_text(*text);
}

}  // namespace tandra
