#pragma once
// A text or timer layer's text at one output height with its reveal state, as the text pass
// rasterises it. The layout of texts fills the rest of it; the reveal fields are written here.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"

namespace tandra::render {

enum class RevealCursor : uint8_t { None = 0, Shown = 1, WholeText = 2 };

struct TextJob {
    std::string text;
    std::string second_text;
    uint32_t reveal_progress = 0;  // characters revealed, in thousandths of a character
    uint32_t scramble_step = 0;    // the scramble changes every 60 ms
    uint8_t reveal_mode = 0;       // typewriter, handwriting, words, fade, scramble
    RevealCursor reveal_cursor = RevealCursor::WholeText;
    std::optional<Uuid> typing_source;  // set when a timed text drives the reveal
    // The rest of what the layout fixed: font, box and size settings, in one comparable text.
    std::string layout_key;
    uint32_t reference_height = 1080;
    // What is painted over and behind the letters once drawn (fill, colour, outline, background);
    // empty: the letters stay white, tinted when drawn.
    std::string effects_key;

    friend bool operator==(const TextJob&, const TextJob&) = default;
    friend auto operator<=>(const TextJob&, const TextJob&) = default;
};

}  // namespace tandra::render
