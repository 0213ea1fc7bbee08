#pragma once
// Colour lists read from settings: JSON arrays of colour texts, lists of midpoints in percent and
// texts of comma-separated colours. Reading one colour text is the caller's reader; an entry that
// is not a string, or that the reader refuses, is skipped without notice and does not count
// towards a limit, and reading stops as soon as the limit is reached.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/value.h"

namespace tandra::render {

// Four 8-bit channels as the colour text readers pack them.
using PackedColour = uint32_t;
using PackedColourReader = std::function<std::optional<PackedColour>(std::string_view)>;
// Three floats as the palette colour reader gives them.
using PaletteColour = std::array<float, 3>;
using PaletteColourReader = std::function<std::optional<PaletteColour>(std::string_view)>;

// A fill looks at this many elements of its colour list.
inline constexpr size_t fill_colour_limit = 10;
inline constexpr size_t aurora_palette_limit = 8;

// Every accepted colour of the array, in order (a value that is not an array gives none).
std::vector<PackedColour> look_colours(const json::Value& array, const PackedColourReader& read);
std::vector<PackedColour> card_colours(const json::Value& array, const PackedColourReader& read);

// One midpoint per entry: a number in percent as a share, clamped to 0 ... 1; anything that is
// not a number means halfway.
std::vector<float> fill_midpoints(const json::Value& array);

// The first `limit` accepted colours of an array, or of the segments of a text split at every
// comma (empty segments are offered too).
std::vector<PaletteColour> palette_colours_from_list(const json::Value& array, size_t limit,
                                                     const PaletteColourReader& read);
std::vector<PaletteColour> palette_colours_from_text(std::string_view text, size_t limit,
                                                     const PaletteColourReader& read);

// The aurora's "palette" property as far as the palette reads it: missing (or of a kind the
// palette does not read), a text, or an opaque JSON value.
struct PaletteText {
    std::string text;
};
using PaletteProperty = std::variant<std::monostate, PaletteText, json::Value>;

// The texts of the palette an aurora falls back to.
inline constexpr std::array<std::string_view, 4> builtin_aurora_palette{"#d4af37", "#3cf2a0",
                                                                        "#19c9c0", "#2f86ff"};

// At most eight colours; fewer than two (or a missing property) give the built-in palette.
std::vector<PaletteColour> aurora_palette(const PaletteProperty& property,
                                          const PaletteColourReader& read);

}  // namespace tandra::render
