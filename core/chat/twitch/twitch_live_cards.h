#pragma once
// Polls, predictions, creator goals and hype trains as cards: each notification rebuilds the
// whole card (title, one line per choice or contributor, status, options), and every card of one
// poll, prediction, goal or hype train shares a native id so that the newest replaces the last.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_event.h"
#include "chat/twitch/twitch_event_parts.h"
#include "json/value.h"

namespace tandra::chat {

// Kind "card", native id card + ":" + id, the lines joined by "\n", meta {"card", "status",
// "options"}.
ChatEvent make_card_event(const std::string& channel, std::string_view card, std::string_view id,
                          std::string title, const std::vector<std::string>& lines,
                          std::string status, json::Array options);

// A poll, prediction, goal or hype train notification type.
bool is_twitch_card_type(std::string_view type);
// The card of a poll, prediction, goal or hype train notification; none for another type or an
// event without "id".
std::optional<ChatEvent> twitch_live_card(const TwitchEventContext& context, std::string_view type);

}  // namespace tandra::chat
