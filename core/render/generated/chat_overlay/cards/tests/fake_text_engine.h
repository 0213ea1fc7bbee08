#pragma once
// A text engine of fixed advances: every character is half the text size wide; wrapped text
// breaks wherever the next character would pass the width. Drawing only records its calls.

#include <cmath>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "render/generated/chat_overlay/cards/card_text.h"

namespace tandra::chat_overlay {

class FakeTextEngine : public CardTextEngine {
  public:
    struct Drawn {
        std::string text;
        float x, y, size;
        Rgba8 colour;
    };
    std::vector<Drawn> drawn;

    MeasuredText measure(std::string_view text, const CardTextStyle& style) override {
        float advance = style.size / 2;
        size_t n = count_scalars(text);
        if (n == 0) {
            return {0, 0, 0};
        }
        size_t per_line = n;
        if (style.wrap && style.max_width > 0) {
            per_line = std::max<size_t>(1, static_cast<size_t>(style.max_width / advance));
        }
        size_t lines = (n + per_line - 1) / per_line;
        return {advance * static_cast<float>(std::min(n, per_line)),
                style.line_height * static_cast<float>(lines), 0};
    }
    // Marks the pixel at (x, y) in the paint's colour, so a test can see where a text went.
    void draw(CardCanvas& canvas, std::string_view text, const CardTextStyle& style, float x,
              float y, const CardTextPaint& paint, CardRect) override {
        drawn.push_back({std::string(text), x, y, style.size, paint.colour});
        int64_t ix = static_cast<int64_t>(std::lround(x));
        int64_t iy = static_cast<int64_t>(std::lround(y));
        if (ix >= 0 && iy >= 0 && ix < canvas.width && iy < canvas.height) {
            canvas.pixels[static_cast<size_t>(iy) * canvas.width + ix] = premultiply(paint.colour);
        }
    }
};

}  // namespace tandra::chat_overlay
