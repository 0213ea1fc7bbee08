#pragma once
// The Orbisk service's running polls, predictions and giveaways as cards: one chat event per
// update with a headline, a line per option and the options as data in its meta, under a native
// id of the card's kind and id, so that the bus replaces the card in place as votes come in.

#include <optional>
#include <string_view>

#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

// "pollUpdate", "predictionUpdate", "predictionResult" and "giveawayUpdate" with a text "id";
// none for anything else.
std::optional<ChatEvent> map_live_card(std::string_view channel, std::string_view name,
                                       const json::Value& payload);

// A percentage with no decimals, half-way values to the even neighbour: "62%" for 62.5.
std::string percent_text(double percent);

}  // namespace tandra::chat
