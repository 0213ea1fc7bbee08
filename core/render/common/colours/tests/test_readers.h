#pragma once
// Stand-ins for the colour text readers: "#rrggbb" only.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "render/common/colours/colour_lists.h"

namespace tandra::render::testing {

inline std::optional<uint32_t> read_hex_colour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    uint32_t rgb = 0;
    auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    if (error != std::errc() || end != text.data() + 7) {
        return std::nullopt;
    }
    return (rgb << 8) | 0xFF;
}

inline std::optional<PaletteColour> read_palette_colour(std::string_view text) {
    auto packed = read_hex_colour(text);
    if (!packed) {
        return std::nullopt;
    }
    return PaletteColour{((*packed >> 24) & 0xFF) / 255.0f, ((*packed >> 16) & 0xFF) / 255.0f,
                         ((*packed >> 8) & 0xFF) / 255.0f};
}

}  // namespace tandra::render::testing
