#pragma once
// The alert sounds of a chat overlay source: every file it may play, and the one a new alert of
// a given kind plays (the kind's own "alert_sound.<word>", else the overlay-wide "alert_sound").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_event.h"
#include "model/records/values/property_bag.h"

namespace tandra::chat_overlay {

// The word under which a kind keeps its own sound; none for the five message kinds.
std::optional<std::string_view> alert_kind_word(ChatEventKind kind);

// The distinct sound references of "alert_sound" and every "alert_sound.*" key, in key order,
// trimmed, without empty texts and "none".
std::vector<std::string> alert_sound_files(const PropertyBag& bag);

// A per-kind "none" silences the kind; an empty per-kind text falls back to the overlay-wide
// sound, which takes no exception for "none".
std::optional<std::string> alert_sound_for_kind(const PropertyBag& bag, ChatEventKind kind);

}  // namespace tandra::chat_overlay
