#pragma once
// Card texts shaped by the text engine into a coverage plane and a colour plane (for emoji),
// then painted onto a card canvas in a plain colour or a horizontal gradient. Bold asked of a
// family without a bold face is drawn at 400 and thickened.

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/generated/chat_overlay/cards/card_text.h"
#include "render/lettering/text_engine/text_engine.h"

namespace tandra::chat_overlay {

struct ShapedText {
    std::vector<float> coverage;  // width x height, 0 to 1, rows from the top
    std::vector<Rgba8> colour;    // transparent except where a colour glyph put its own colour
    uint32_t width = 0;
    uint32_t height = 0;
    float text_width = 0;  // the widest line
    uint32_t margin = 1;   // empty columns left and right; the layout origin is at (margin, 0)
};

// How much synthetic bold widens strokes at a font size, in pixels.
float synthetic_bold_strength(float size);

ShapedText shape_text(render::TextEngine& engine, std::string_view text,
                      const CardTextStyle& style);

void draw_shaped_text(CardCanvas& canvas, const ShapedText& shaped, float x, float y,
                      const CardTextPaint& paint, CardRect clip);

class EngineCardText : public CardTextEngine {
  public:
    explicit EngineCardText(render::TextEngine& engine) : engine_(engine) {}
    MeasuredText measure(std::string_view text, const CardTextStyle& style) override;
    void draw(CardCanvas& canvas, std::string_view text, const CardTextStyle& style, float x,
              float y, const CardTextPaint& paint, CardRect clip) override;

  private:
    render::TextEngine& engine_;
};

}  // namespace tandra::chat_overlay
