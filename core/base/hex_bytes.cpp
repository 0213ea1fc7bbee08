#include "base/hex_bytes.h"

#include <algorithm>

#include "base/hex.h"
#include "base/unicode.h"

namespace tandra {

std::string hex_lower(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xf]);
    }
    return text;
}

std::optional<std::vector<uint8_t>> hex_to_bytes(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hex_digit_value(text[i]);
        const int low = hex_digit_value(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::optional<std::array<uint8_t, 32>> hex_to_key32(std::string_view text) {
    const std::optional<std::vector<uint8_t>> bytes = hex_to_bytes(trim_white_space(text));
    if (!bytes || bytes->size() != 32) {
        return std::nullopt;
    }
    std::array<uint8_t, 32> key{};
    std::ranges::copy(*bytes, key.begin());
    return key;
}

}  // namespace tandra
