#pragma once
// The alert picture an event card shows above itself: the kind's own slot, else the overlay-wide
// one ("none" in the kind's slot means none at all).

#include <optional>
#include <string>

#include "chat/chat_images.h"
#include "chat/records/chat_event.h"
#include "render/generated/chat_overlay/pixels/row_picture.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"

namespace tandra::chat_overlay {

// The address of the alert picture for this kind, or none.
std::optional<std::string> alert_picture_for_kind(const ChatOverlaySettings& settings,
                                                  ChatEventKind kind);

// The picture with the alert picture added above it, centred at `centre` (row pixels) and at
// most the row's width wide; a picture not loaded yet reserves a square and marks it incomplete.
RowPicture add_alert_picture(RowPicture picture, ChatEventKind kind,
                             const ChatOverlaySettings& settings, bool skip, float centre,
                             chat::ChatImages& images);

}  // namespace tandra::chat_overlay
