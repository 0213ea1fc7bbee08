#pragma once
// The card a redemption carries as its own design (version 2 under "cardDesign" of its meta,
// with the viewer's texts under "cardText"): laid out, painted on the card canvas, with the
// pictures to place over it, the animated layers that move every frame, and whether some picture
// was not in the image cache yet. Every unusable key falls back to its default.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "chat/chat_images.h"
#include "chat/records/chat_event.h"
#include "json/value.h"
#include "render/generated/chat_overlay/cards/card_text.h"
#include "render/generated/chat_overlay/pixels/row_picture.h"

namespace tandra::chat_overlay {

CardRaster render_card_design(CardTextEngine& text, chat::ChatImages& images,
                              const ChatEvent& event, const json::Value& design, uint32_t width,
                              float scale, std::string_view font_family);

// "cardText"'s line1 or line2 when it is a text, else the design line's "content", else empty.
std::string card_line_text(const json::Value& card_text, const json::Value& design,
                           std::string_view line_key, std::string_view text_key);

// The tint of a "symbol" icon from its "iconColor": white through sepia, saturate(5) and the
// colour's hue; none without a colour.
std::optional<Rgba8> symbol_tint(const json::Value& icon);

// 20, 26 or 32 by "emoteSize", times the scale.
float emoji_icon_size(const json::Value& icon, float scale);

}  // namespace tandra::chat_overlay
