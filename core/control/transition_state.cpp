#include "control/transition_state.h"

#include <array>

#include "model/effects/pack_transition_choice.h"
#include "model/effects/transition_names.h"

namespace tandra {

namespace {

// In the order of the kinds.
constexpr std::array<std::string_view, std::variant_size_v<TransitionKindVariant>> type_words = {
    "cut",     "fade",  "fade_to_color", "slide",  "swipe", "luma_wipe",
    "stinger", "move",  "effect",        "shader", "pack",  "layer_by_layer"};

}  // namespace

std::string_view transition_type_word(const TransitionKind& kind) {
    return type_words[kind.index()];
}

json::Value transition_state_object(const Transition& transition) {
    json::Object state;
    state.emplace("type", std::string(transition_type_word(transition.kind)));
    state.emplace("name", transition_display_name(transition, pack_transition_rules()));
    state.emplace("duration_ms", static_cast<uint64_t>(transition.duration_ms));
    state.emplace("reverse", transition.reverse);
    return json::Value(std::move(state));
}

}  // namespace tandra
