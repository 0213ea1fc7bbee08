#include "whip/signalling/body_excerpt.h"

#include <cstdint>

namespace tandra::whip {
namespace {

// The length in bytes of the UTF-8 sequence that starts at `at`; a byte that starts no valid
// sequence counts as one character of its own.
size_t sequence_length(std::string_view text, size_t at) {
    const auto byte = static_cast<uint8_t>(text[at]);
    const size_t wanted = byte < 0x80           ? 1
                          : (byte >> 5) == 0x6  ? 2
                          : (byte >> 4) == 0xE  ? 3
                          : (byte >> 3) == 0x1E ? 4
                                                : 1;
    if (at + wanted > text.size())
        return 1;
    for (size_t i = 1; i < wanted; ++i) {
        if ((static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    }
    return wanted;
}

uint32_t code_point(std::string_view text, size_t at, size_t length) {
    const auto b = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(text[at + i]));
    };
    switch (length) {
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                   (b(3) & 0x3F);
        default:
            return b(0);
    }
}

// Unicode's White_Space property.
bool is_white(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

std::string body_excerpt(std::string_view body) {
    // The first 200 characters, then the white space at both of their ends cut off.
    size_t first_kept = std::string_view::npos;
    size_t end_kept = 0;
    size_t at = 0;
    for (size_t count = 0; at < body.size() && count < body_excerpt_chars; ++count) {
        const size_t length = sequence_length(body, at);
        if (!is_white(code_point(body, at, length))) {
            if (first_kept == std::string_view::npos)
                first_kept = at;
            end_kept = at + length;
        }
        at += length;
    }
    if (first_kept == std::string_view::npos)
        return {};
    return std::string(body.substr(first_kept, end_kept - first_kept));
}

}  // namespace tandra::whip
