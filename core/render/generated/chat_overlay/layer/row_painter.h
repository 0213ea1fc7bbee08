#pragma once
// What draws one row's picture. Shaping text belongs to the text engine, so the layer asks this
// interface for the pictures whose drawing needs measured text: an ordinary row, a card design
// and a place card. Texts reach it already cut to what may be shown (see shown_event).

#include <optional>
#include <string_view>

#include "chat/records/chat_event.h"
#include "json/value.h"
#include "render/generated/chat_overlay/pixels/row_picture.h"
#include "render/generated/chat_overlay/settings/overlay_settings.h"

namespace tandra::chat_overlay {

enum class PlaceCard : uint8_t { first, second };

class RowPainter {
  public:
    virtual ~RowPainter() = default;
    // The finished picture of an ordinary row (or of the featured message).
    virtual RowPicture chat_row(const ChatEvent& event, const ChatOverlaySettings& settings,
                                bool featured, float scale) = 0;
    // A version-2 card design; none when it gives no card.
    virtual std::optional<CardRaster> card_design(const ChatEvent& event, const json::Value& design,
                                                  uint32_t width, float scale,
                                                  std::string_view font_family) = 0;
    virtual CardRaster place_card(const ChatEvent& event, const ChatOverlaySettings& settings,
                                  PlaceCard place) = 0;
};

}  // namespace tandra::chat_overlay
