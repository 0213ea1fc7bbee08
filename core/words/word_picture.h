#pragma once
// The picture a word detector's words are read from: the watched part of a frame, optionally
// reduced to black text on white by the text's colour, scaled so that its shorter side is at
// least 300 pixels while its longer side stays within what the reader takes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandra::words {

// Blue, green, red, alpha (always 255) a pixel, rows packed.
struct WordPicture {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Fractions of the frame's width (x, w) and height (y, h).
struct WordRegion {
    double x = 0;
    double y = 0;
    double w = 1;
    double h = 1;
};

// The key as one word: byte 0 is 1 when a key is given, bytes 1-3 red, green, blue.
struct TextColourKey {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    static std::optional<TextColourKey> from_word(uint32_t word);
};

// The frame's pixels: red in byte 0 and blue in byte 2 unless `is_bgra`; byte 3 is ignored.
// None only for a zero side or a buffer shorter than width * height * 4; any region gives at
// least one pixel.
std::optional<WordPicture> prepare_word_picture(std::span<const uint8_t> frame, uint32_t width,
                                                uint32_t height, bool is_bgra,
                                                const WordRegion& region,
                                                std::optional<TextColourKey> key, float tolerance,
                                                uint32_t largest_side);

}  // namespace tandra::words
