#pragma once
// The description of one text picture: text, font, size, box, reveal state and extras. Compared
// field by field and hashed whole, it names a picture in the engine's picture cache.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"

namespace tandra::render {

struct TextBox {
    uint32_t width = 0;   // pixels
    uint32_t height = 0;  // pixels
    bool fit = false;     // shrink the text until it fits, never below `min_tenths`
    uint32_t min_tenths = 0;
    uint16_t max_lines = 0;  // 0: no limit
    uint8_t valign = 0;      // 0 top, 1 middle, 2 bottom
    friend bool operator==(const TextBox&, const TextBox&) = default;
};

enum class RevealKind : uint8_t {
    Typewriter = 0,
    Handwriting = 1,
    Words = 2,
    Fade = 3,
    Scramble = 4
};

// One frame of a reveal animation.
struct RevealFrame {
    RevealKind kind = RevealKind::Typewriter;
    uint32_t milli_chars = 0;  // thousandths of a character shown
    bool cursor = false;
    uint32_t tick = 0;  // seed of the scramble letters
    friend bool operator==(const RevealFrame&, const RevealFrame&) = default;
};

struct TextSpec {
    std::string text;  // lines separated by "\n"
    std::string family;
    uint32_t size_tenths = 480;  // tenths of a pixel
    uint16_t weight = 400;
    uint16_t line_permille = 0;  // 0: a line is 1.21 times the size
    uint8_t align = 0;           // 0 start, 1 centre, 2 right
    std::optional<TextBox> text_box;
    std::optional<RevealFrame> reveal;
    std::optional<Uuid> owner;
    uint16_t pad = 0;
    bool gdi_sizing = false;    // the size is a Windows GDI cell height
    uint8_t led_lettering = 0;  // 0 smooth, 1 lamps 5 x 7, 2 lamps 7 x 9
    friend bool operator==(const TextSpec&, const TextSpec&) = default;
};

struct TextSpecHash {
    size_t operator()(const TextSpec& spec) const;
};

struct TextFit {
    std::string text;
    uint64_t lines = 0;
    float size_px = 0;
};

// `line_permille` / 1000, or 1.21 when it is 0.
double line_factor(const TextSpec& spec);

// Sizes multiplied by `factor` (floored, never below their minimums); the pad rounded.
TextSpec scale_spec(const TextSpec& spec, double factor);

// The name of the text spec's picture texture: "text:" family|size|weight|align|text, then the box,
// reveal, owner, pad, GDI, line and lettering parts that apply.
std::string text_key(const TextSpec& spec);

}  // namespace tandra::render
