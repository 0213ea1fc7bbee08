#pragma once
// The renderer's input overlays over the process's input hub: layout files read with the safe
// small-file reader and parsed by the input side, the inputs a layout shows as the hub's
// interest, and the hub's operations under each overlay's key.

#include <memory>
#include <string>

#include "input/input_hub.h"
#include "input/layout_inputs.h"
#include "input/overlay_layout.h"
#include "render/generated/input_overlay/layout_cache.h"
#include "render/generated/input_overlay/overlay_state.h"

namespace tandra::render {

using LiveInputOverlays =
    InputOverlays<input::OverlayLayout, input::InputInterest, input::InputSnapshot>;

// The layout of a file, or "Preset not found: <path>", "Can't read <path>: <why>" or the
// layout reader's own message.
OverlayLayoutResult<input::OverlayLayout> read_overlay_layout(const std::string& path);

// The hub's operations as the overlays call them: an overlay's key is its subscriber id's first
// number, the flag its second.
LiveInputOverlays::Hub overlay_hub_operations(input::InputHub& hub);

// Whether the program needs a new frame for the overlays: what `hub` changed since the frame last
// drawn with live input, or its recent input still moving. Asked by the program clock between
// frames, when no overlay object is at hand.
bool input_changed_since_drawn(input::InputHub& hub = input::input_hub(),
                               const std::atomic<uint64_t>& drawn = overlay_drawn_counter());

// The overlays over `hub` (the process's own by default).
std::unique_ptr<LiveInputOverlays> live_input_overlays(input::InputHub& hub = input::input_hub());

}  // namespace tandra::render
