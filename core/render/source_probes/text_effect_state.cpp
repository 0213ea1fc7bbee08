#include "render/source_probes/text_effect_state.h"

namespace tandra::render {

const TextRevealState* text_effect_state_for(const TextEffectStates& states, const Uuid& source,
                                             const PropertyBag& props) {
    const auto found = states.find(source);
    if (found == states.end()) {
        return nullptr;
    }
    const Value* value = find_property(props, "text");
    const PropertyText* text = value ? value_if<ValueKind::text>(*value) : nullptr;
    if (text == nullptr || text->text != found->second.text) {
        return nullptr;
    }
    return &found->second;
}

}  // namespace tandra::render
