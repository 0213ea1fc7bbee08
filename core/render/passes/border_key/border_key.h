#pragma once
// The automatic key of a picture: its outer band (6% of each side) compared with its interior.
// A band of one colour that differs from the interior is taken as the key colour (a green or blue
// screen around the subject). This is the plain analysis the chroma-key filter reads until the
// filters bring their own; its answer keeps the same record.

#include <cstdint>
#include <span>
#include <string>

namespace tandra::render {

struct AutoKey {
    // The key colour, 8-bit sRGB channels widened to floats 0..1, and how far from it (0..1) a
    // pixel still counts as the key.
    float red = 0;
    float green = 0;
    float blue = 0;
    float similarity = 0;
    uint32_t verdict = 0;  // 1: the band is a key colour apart from the interior; 0: no key found

    friend bool operator==(const AutoKey&, const AutoKey&) = default;
};
static_assert(sizeof(AutoKey) == 20);

// What a picture under 4 x 4 (or with fewer bytes than its rows need) gives: green, no verdict.
inline constexpr AutoKey small_picture_key{0.0f, 1.0f, 0.0f, 0.4f, 0};

// `pixels`: rows of width x 4 bytes, RGBA or (with `bgra`) BGRA.
AutoKey analyze_border_band(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                            bool bgra);

// A text that changes whenever the key does, for cache keys: "None" or "Some(r,g,b,s,v)".
std::string auto_key_text(const AutoKey* key);

}  // namespace tandra::render
