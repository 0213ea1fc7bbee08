#pragma once
// The overlay's box picture for one frame: the panel, the featured message, then every visible
// row stacked from the edge where new rows arrive (all looks first, then all contents), with the
// slide and pop entrances and the fade band at the far edge. Keeps no state between calls.

#include <cstdint>
#include <span>
#include <vector>

#include "chat/chat_images.h"
#include "render/generated/chat_overlay/layer/overlay_state.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"

namespace tandra::chat_overlay {

// Ease-out cubic, ease-out back and the pop scale, t clamped to 0..1.
float ease_out_cubic(float t);
float ease_out_back(float t);
float pop_scale(float t);

// Straight RGBA8 of box_width x box_height. Every listed id has a picture in state.pictures.
std::vector<uint8_t> compose_overlay_picture(const ChatOverlaySettings& settings,
                                             ChatOverlayState& state,
                                             std::span<const OverlayRowSlot> rows, int64_t now,
                                             float band, chat::ChatImages& images);

}  // namespace tandra::chat_overlay
