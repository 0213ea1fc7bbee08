#pragma once
// A chat overlay's new box picture written into its source's live picture (sRGB RGBA, straight
// alpha), made anew when the box changed size. The frame's layers draw live sources from there.

#include "render/generated/chat_overlay/layer/update_overlay.h"
#include "render/sources/live/live_pictures.h"

namespace tandra::chat_overlay {

// False when nothing was put on the card (no room for the picture, or its pixels do not fill
// the box); the record then keeps the picture it had.
bool publish_overlay_picture(const render::LivePictureContext& context, render::LiveRecord& record,
                             const OverlayPicture& picture);

}  // namespace tandra::chat_overlay
