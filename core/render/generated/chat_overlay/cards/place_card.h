#pragma once
// The place cards of first and second arrivals: a small rounded card, warm gold or cool slate,
// with the viewer's name and place and, when the platform counts it, how often they took it.

#include <optional>
#include <string>

#include "chat/records/chat_event.h"
#include "render/generated/chat_overlay/cards/card_text.h"
#include "render/generated/chat_overlay/layer/row_painter.h"
#include "render/generated/chat_overlay/pixels/row_picture.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"

namespace tandra::chat_overlay {

struct PlaceCardTexts {
    std::string title;
    std::optional<std::string> count_line;
};

// "first" or "second" under "builtInType" of the event's meta, exactly.
std::optional<PlaceCard> place_card_of(const ChatEvent& event);

PlaceCardTexts place_card_texts(const ChatEvent& event, PlaceCard place);

// The box_width x H card; no placements, no animated layers.
CardRaster draw_place_card(CardTextEngine& text, const ChatEvent& event,
                           const ChatOverlaySettings& settings, PlaceCard place);

}  // namespace tandra::chat_overlay
