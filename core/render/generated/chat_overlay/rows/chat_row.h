#pragma once
// `render_chat_row`: an ordinary row's picture from its event, with the text engine behind one
// small interface that lays the row's spans out; and the overlay layer's row painter made of it
// and the card painters.

#include <optional>
#include <string>
#include <vector>

#include "chat/chat_images.h"
#include "render/generated/chat_overlay/cards/card_text.h"
#include "render/generated/chat_overlay/layer/row_painter.h"
#include "render/generated/chat_overlay/rows/row_paint.h"

namespace tandra::chat_overlay {

struct RowTextRequest {
    std::string_view family;
    uint16_t weight = 400;
    Rgba8 colour{};
    float size = 14;         // the font size, T
    float line_height = 18;  // 1.28 T
    float wrap_width = 20;   // words wrap here; a word wider than a line breaks inside
    CardTextAlign align = CardTextAlign::left;
    // For event cards: a second line of the event's trimmed text, in the base attributes.
    std::optional<std::string> trailing_line;
};

struct LaidOutText {
    float width = 1;                   // the widest line, at least 1
    float height = 0;                  // the lowest line bottom
    std::vector<GlyphPixel> glyphs;    // relative to the text origin, placeholders left out
    std::vector<PictureBox> pictures;  // one per picture span and line
};

class RowTextLayout {
  public:
    virtual ~RowTextLayout() = default;
    virtual LaidOutText lay_out(const std::vector<RowSpan>& spans,
                                const RowTextRequest& request) = 0;
};

// The look marks of "effect"."overlay" in the event's meta.
RowLookMarks row_look_marks(const ChatEvent& event);

RowPicture render_chat_row(RowTextLayout& layout, chat::ChatImages& images, const ChatEvent& event,
                           const ChatOverlaySettings& settings, bool featured, float scale);

class OverlayRowPainter : public RowPainter {
  public:
    OverlayRowPainter(RowTextLayout& layout, CardTextEngine& text, chat::ChatImages& images)
        : layout_(layout), text_(text), images_(images) {}
    RowPicture chat_row(const ChatEvent& event, const ChatOverlaySettings& settings, bool featured,
                        float scale) override;
    std::optional<CardRaster> card_design(const ChatEvent& event, const json::Value& design,
                                          uint32_t width, float scale,
                                          std::string_view font_family) override;
    CardRaster place_card(const ChatEvent& event, const ChatOverlaySettings& settings,
                          PlaceCard place) override;

  private:
    RowTextLayout& layout_;
    CardTextEngine& text_;
    chat::ChatImages& images_;
};

}  // namespace tandra::chat_overlay
