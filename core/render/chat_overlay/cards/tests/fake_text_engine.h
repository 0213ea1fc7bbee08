#pragma once
// A text engine of fixed advances: every character is half the text size wide; wrapped text
// breaks wherever the next character would pass the width. Drawing only records its calls.

#include <cmath>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "render/chat_overlay/cards/card_text.h"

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
    void draw(CardCanvas&, std::string_view text, const CardTextStyle& style, float x, float y,
              Rgba8 colour, CardRect) override {
        drawn.push_back({std::string(text), x, y, style.size, colour});
    }
};

}  // namespace tandra::chat_overlay
