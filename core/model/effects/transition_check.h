#pragma once
// Whether a scene transition may be stored: its length, its name and the ranges of its kind's
// settings. The command bus checks every transition it is asked to store (the default, the saved
// ones, pairs, a scene's own) and refuses the edit with the text; reading checks none of this.

#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "model/effects/layer_transition_check.h"
#include "model/records/transitions/transition.h"

namespace tandra {

inline constexpr uint32_t max_transition_ms = 20000;
inline constexpr size_t max_transition_name_chars = 120;
inline constexpr uint32_t max_stinger_point = 600000;  // in either unit
inline constexpr size_t max_shader_settings = 32;
inline constexpr uint32_t max_layer_stagger_ms = 5000;

// Nothing, or the text of the first rule the transition breaks. A pack kind's choice and a
// layer-by-layer fallback's pack are judged by the catalogue's answers in `packs`.
Result<void> validate_transition(const Transition& transition, const PackRules& packs);

// The overlap (-1 to 1), the stagger and then the fallback layer transition.
Result<void> check_layer_by_layer(const LayerByLayer& settings, const PackRules& packs);

}  // namespace tandra
