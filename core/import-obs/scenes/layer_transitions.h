#pragma once
// The transitions an OBS scene item plays when it is shown and when it is hidden, as the
// layer's own show and hide transitions, with one report line for each.

#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "model/records/layers/layer_transition.h"

namespace tandra {

// Unknown OBS transitions play as fades and say so in their line.
LayerTransitions convert_layer_transitions(const json::Value& item, std::string_view item_name,
                                           std::string_view container_name,
                                           std::vector<std::string>& notes);

}  // namespace tandra
