#include "render/frame/timing/text_effect_state.h"

namespace tandra::render {

const TextRevealState* text_effect_state_for(const TextEffectStates& states, const Uuid& source,
                                             std::string_view shown_text) {
    const auto found = states.find(source);
    if (found == states.end() || found->second.text != shown_text) {
        return nullptr;
    }
    return &found->second;
}

}  // namespace tandra::render
