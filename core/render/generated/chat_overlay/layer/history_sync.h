#pragma once
// Keeping an overlay's rows a mirror of the chat bus: the changes logged since the last frame,
// or, when the log no longer reaches back (or on the first frame), a full reload of the history.

#include <cstdint>

#include "chat/chat_bus_reader.h"
#include "chat/chat_images.h"
#include "render/generated/chat_overlay/layer/overlay_state.h"

namespace tandra::chat_overlay {

// Event rows (follow and every later kind) sound alerts; chat messages do not.
bool is_event_kind(ChatEventKind kind);

void sync_overlay_history(ChatOverlayState& state, const chat::ChatBusReader& bus,
                          const chat::ChatEmotes& emotes, int64_t now);

}  // namespace tandra::chat_overlay
