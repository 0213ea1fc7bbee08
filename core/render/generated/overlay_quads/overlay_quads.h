#pragma once
// The quads of an input overlay for one input snapshot: every element of the layout becomes one
// or more quads cut from the key atlas, in the layout's drawing order. An element's second
// picture (pressed, lit) lies next to its first in the atlas, one step down (v + h + 3) or one
// step to the right (u + w + 3). No clock and no state: one layout, snapshot and settings always
// give the same quads.

#include <span>
#include <vector>

#include "input/input_hub.h"
#include "input/overlay_layout.h"
#include "render/generated/input_overlay/overlay_settings.h"
#include "render/passes/filter_inputs/generated_inputs.h"

namespace tandra::render {

std::vector<OverlayQuad> build_overlay_quads(std::span<const input::OverlayElement> elements,
                                             const input::InputSnapshot& snapshot,
                                             const InputOverlaySettings& settings);

}  // namespace tandra::render
