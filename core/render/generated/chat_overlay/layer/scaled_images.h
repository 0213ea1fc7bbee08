#pragma once
// The overlay's cache of chat pictures resampled to the size a row shows them at, and the idle
// motion of a row picture.

#include <cstdint>
#include <string_view>
#include <utility>

#include "chat/chat_images.h"
#include "render/generated/chat_overlay/layer/overlay_state.h"

namespace tandra::chat_overlay {

// One frame of the picture resampled to exactly width x height, cut to a circle when round.
// Emptied whenever it would hold more than its bound of entries or of bytes.
SharedPixels scaled_image_get(ChatOverlayState& state, std::string_view address,
                              const chat::ChatImage& image, uint64_t frame, uint32_t width,
                              uint32_t height, bool round);

// "shake": sideways over 400 ms; "bounce": up by 4 pixels and back over 600 ms; both times the
// picture's motion scale.
std::pair<float, float> idle_motion(const RowPicture& picture, int64_t elapsed);

}  // namespace tandra::chat_overlay
