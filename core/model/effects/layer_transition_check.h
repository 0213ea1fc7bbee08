#pragma once
// Whether a layer's show or hide transition may be stored: its times, the ranges of its tuning
// and its pack choice. A command that carries a refused transition is refused with the text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// The longest a show or hide may take, and the longest it may wait before it starts.
inline constexpr uint32_t max_layer_transition_ms = 20000;

// What the pack catalogue says of a chosen pack transition. The catalogue lives apart from the
// model records, so its answers are handed in.
struct PackRules {
    // Nothing, or the catalogue's own text for an unknown pack or unfit settings.
    std::function<Result<void>(const PackChoice&)> check_choice;
    // False for a pack that paints a colour of its own between the pictures.
    std::function<bool(std::string_view id)> fits_layer;
    std::function<std::string(std::string_view id)> display_name;
};

// Nothing, or the text of the first rule the transition breaks.
Result<void> validate_layer_transition(const LayerTransition& transition, const PackRules& packs);

}  // namespace tandra
