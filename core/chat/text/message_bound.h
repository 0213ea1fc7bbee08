#pragma once
// The length bound of what enters the chat bus: a message's text, and its parts counted the same
// way, hold at most 2,000 characters (Unicode scalar values; the platforms' own limits are a few
// hundred). A longer one is cut on a character boundary, ends in "…" and is marked cut: its meta
// (an object, or null made one) holds "cut": true.

#include <cstddef>
#include <string>
#include <string_view>

#include "chat/records/chat_event.h"

namespace tandra::chat {

inline constexpr size_t chat_message_limit = 2000;
inline constexpr std::string_view chat_cut_mark = "\u2026";

// Cuts the text after `limit` characters (a byte that is no UTF-8 lead counts with the one before
// it); true when it was cut. Linear in the text's length.
bool cut_text(std::string& text, size_t limit);

// Bounds the event's text and its parts (a text, styled text or link counts its characters, an
// emote its code and a mention its login, each at least one); a cut event ends in the mark and
// is marked cut. True when anything was cut.
bool bound_chat_event(ChatEvent& event, size_t limit = chat_message_limit);

// Sets or clears the event's "cut" mark in its meta (a meta that is neither an object nor null
// is left as it is).
void mark_cut(ChatEvent& event, bool cut);
// Whether the event's meta has the "cut" mark.
bool is_cut(const ChatEvent& event);

}  // namespace tandra::chat
