#pragma once
// Which chat events an overlay may show at all, and the local alert pictures it may read.

#include "chat/chat_images.h"
#include "chat/records/chat_event.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"

namespace tandra::chat_overlay {

// The platform's key: "orbisk", "twitch", "kick", "youtube", "owncast" or "rumble".
std::string_view platform_key(ChatPlatform platform);

bool chat_row_visible(const ChatOverlaySettings& settings, const ChatEvent& event);

// Tells the picture cache that it may read the overlay's "file://" alert pictures.
void allow_local_alert_pictures(const ChatOverlaySettings& settings, chat::ChatImages& images);

}  // namespace tandra::chat_overlay
