#pragma once
// How cards reach the text engine: a text is measured (and later drawn) under a style. The text
// engine implements this; the card code only needs the boxes it gives back.

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/generated/chat_overlay/pixels/card_canvas.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

enum class CardTextAlign : uint8_t { left, centre, right };

struct CardTextStyle {
    std::string_view family;
    float size = 14;
    float line_height = 20;
    uint16_t weight = 400;
    bool italic = false;
    bool wrap = false;
    float max_width = 0;  // with wrap: the width lines break at, and the width aligned within
    CardTextAlign align = CardTextAlign::left;
};

// A plain colour, or a horizontal gradient of stops running from span_x0 to span_x1.
struct CardTextPaint {
    Rgba8 colour{255, 255, 255, 255};
    std::vector<Rgba8> gradient;
    float span_x0 = 0, span_x1 = 0;
};

struct MeasuredText {
    float width = 0;   // of the widest line
    float height = 0;  // lines times the line height
    float margin = 0;  // how far the first glyph stands left of the origin
};

class CardTextEngine {
  public:
    virtual ~CardTextEngine() = default;
    virtual MeasuredText measure(std::string_view text, const CardTextStyle& style) = 0;
    // Draws the text with its top-left at (x, y) in the paint, inside the clip.
    virtual void draw(CardCanvas& canvas, std::string_view text, const CardTextStyle& style,
                      float x, float y, const CardTextPaint& paint, CardRect clip) = 0;
};

}  // namespace tandra::chat_overlay
