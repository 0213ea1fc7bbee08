#pragma once
// Colours written as hexadecimal text inside a JSON value: the stop colours of a fill (with an
// optional alpha pair) and the colours of the chat overlay's message cards (red, green and blue
// only). Each gives red, green, blue and alpha bytes, straight alpha, or nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "json/value.h"
#include "render/common/colours/colour_lists.h"

namespace tandra::render {

// A string; every leading "#" dropped; then eight hexadecimal digits (either case) read as red,
// green, blue and alpha pairs, or six read as red, green and blue with alpha 255. Nothing for any
// other value.
std::optional<std::array<uint8_t, 4>> parse_hex_rgba8(const json::Value& value);

// A string; every leading "#" dropped; then exactly six hexadecimal digits, red in the top byte
// of the number they spell; alpha 255. Nothing for any other value, an alpha pair included.
std::optional<std::array<uint8_t, 4>> parse_hex_rgb8(const json::Value& value);

// The stop colours of a fill: the first ten elements of an array, each read by `parse_hex_rgba8`,
// packed with red in the lowest byte. An element that gives no colour is skipped and its place is
// not given to an eleventh, so a list of settings keeps the same stops however it is extended.
std::vector<PackedColour> collect_stop_colors(const json::Value& colours);

}  // namespace tandra::render
