#include "render/common/colours/hex_colours.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tandra::render {

namespace {

std::optional<uint8_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

// The text of a string value with its leading "#"s dropped; nothing for any other value.
std::optional<std::string_view> hex_digits(const json::Value& value) {
    const std::string* text = value.if_string();
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string_view digits = *text;
    digits.remove_prefix(std::min(digits.find_first_not_of('#'), digits.size()));
    return digits;
}

// `count` pairs of digits as bytes, or nothing when one is no hexadecimal digit.
template <size_t count>
std::optional<std::array<uint8_t, count>> hex_pairs(std::string_view digits) {
    std::array<uint8_t, count> bytes{};
    for (size_t i = 0; i < count; ++i) {
        const std::optional<uint8_t> high = hex_digit(digits[2 * i]);
        const std::optional<uint8_t> low = hex_digit(digits[2 * i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        bytes[i] = static_cast<uint8_t>(*high << 4 | *low);
    }
    return bytes;
}

}  // namespace

std::optional<std::array<uint8_t, 4>> parse_hex_rgba8(const json::Value& value) {
    const std::optional<std::string_view> digits = hex_digits(value);
    if (!digits) {
        return std::nullopt;
    }
    if (digits->size() == 8) {
        return hex_pairs<4>(*digits);
    }
    if (digits->size() == 6) {
        const std::optional<std::array<uint8_t, 3>> rgb = hex_pairs<3>(*digits);
        if (rgb) {
            return std::array<uint8_t, 4>{(*rgb)[0], (*rgb)[1], (*rgb)[2], 255};
        }
    }
    return std::nullopt;
}

std::optional<std::array<uint8_t, 4>> parse_hex_rgb8(const json::Value& value) {
    const std::optional<std::string_view> digits = hex_digits(value);
    if (!digits || digits->size() != 6) {
        return std::nullopt;
    }
    uint32_t number = 0;
    for (char c : *digits) {
        const std::optional<uint8_t> digit = hex_digit(c);
        if (!digit) {
            return std::nullopt;
        }
        number = number << 4 | *digit;
    }
    return std::array<uint8_t, 4>{static_cast<uint8_t>(number >> 16),
                                  static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number),
                                  255};
}

std::vector<PackedColour> collect_stop_colors(const json::Value& colours) {
    std::vector<PackedColour> stops;
    const json::Array* array = colours.if_array();
    if (array == nullptr) {
        return stops;
    }
    const size_t looked_at = std::min(array->size(), fill_colour_limit);
    for (size_t i = 0; i < looked_at; ++i) {
        if (const auto rgba = parse_hex_rgba8((*array)[i])) {
            const auto [r, g, b, a] = *rgba;
            stops.push_back(PackedColour{r} | PackedColour{g} << 8 | PackedColour{b} << 16 |
                            PackedColour{a} << 24);
        }
    }
    return stops;
}

}  // namespace tandra::render
