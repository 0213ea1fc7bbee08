#pragma once
// Painting an ordinary chat row once its text is laid out: the card background and border or the
// bubble, the accent bar, the text glow, the lines look's drop shadow, the text, and where the
// inline pictures go, and a framed look's planes; then the alert picture above an event card.
// The text engine hands in the row's glyph pixels and picture boxes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chat/chat_images.h"
#include "chat/message_look.h"
#include "render/generated/chat_overlay/cards/card_style.h"
#include "render/generated/chat_overlay/pixels/row_picture.h"
#include "render/generated/chat_overlay/rows/row_layout.h"
#include "render/generated/chat_overlay/rows/row_spans.h"

namespace tandra::chat_overlay {

// One covered pixel of the rasterised text, relative to the text origin.
struct GlyphPixel {
    int32_t x = 0;
    int32_t y = 0;
    Rgba8 colour{};
};

// Where a picture span's placeholder lies on one line.
struct PictureBox {
    size_t span = 0;
    float line_top = 0;
    float x_min = 0;
    float x_max = 0;
    float line_height = 0;
};

// What a row's message look asks of the painting.
struct RowLookMarks {
    bool framed = false;  // "galaxy" or "frame": the look draws its own background
    std::optional<Rgba8> text_glow;
    std::optional<std::string> motion;
    std::optional<chat::Look> framed_look;  // the look whose frame the row prepares
};

struct LaidOutRow {
    RowMeasures measures;
    RowBox box;
    std::vector<GlyphPixel> glyphs;  // in layout order
    std::vector<PictureBox> pictures;
};

RowPicture paint_chat_row(const ChatEvent& event, const ChatOverlaySettings& settings,
                          bool featured, float scale, const std::vector<RowSpan>& spans,
                          const LaidOutRow& row, const std::optional<CardStyle>& style,
                          const RowLookMarks& look, chat::ChatImages& images);

}  // namespace tandra::chat_overlay
