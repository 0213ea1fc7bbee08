#pragma once
// How much larger than its design size the collection's main canvas is: its height over its
// reference height, held within 0.25 to 4 (1 without a main canvas).

#include "model/state/model_state.h"

namespace tandra::chat_overlay {

double overlay_scale(const ModelState& state);

// The base length of an overlay's relative sizes: the main canvas's reference height (1080
// without one) times the overlay scale.
double overlay_base_length(const ModelState& state);

}  // namespace tandra::chat_overlay
