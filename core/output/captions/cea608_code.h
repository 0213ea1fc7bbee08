#pragma once
// CEA-608 byte pairs for caption channel CC1 and the code each Unicode character is sent as.
// Every byte on the wire carries odd parity in bit 7; the codes here are kept without it and
// `with_parity` adds it when a pair is made.

#include <compare>
#include <cstdint>
#include <variant>

namespace tandra::output {

// Two bytes as they go into a caption message, parity included.
struct BytePair {
    uint8_t first = 0x80;
    uint8_t second = 0x80;

    friend bool operator==(const BytePair&, const BytePair&) = default;
};

// The low seven bits with bit 7 set when they hold an even number of ones.
constexpr uint8_t with_parity(uint8_t byte) {
    const uint8_t low = byte & 0x7F;
    int ones = 0;
    for (uint8_t rest = low; rest != 0; rest &= static_cast<uint8_t>(rest - 1)) {
        ++ones;
    }
    return (ones % 2 == 0) ? static_cast<uint8_t>(low | 0x80) : low;
}

constexpr BytePair make_pair(uint8_t first, uint8_t second) {
    return BytePair{with_parity(first), with_parity(second)};
}

// The null byte that fills the second half of a pair with one character.
inline constexpr uint8_t null_byte = 0x80;

inline constexpr BytePair erase_displayed = make_pair(0x14, 0x2C);  // EDM
inline constexpr BytePair roll_up_two = make_pair(0x14, 0x25);      // RU2
inline constexpr BytePair carriage_return = make_pair(0x14, 0x2D);  // CR
inline constexpr BytePair row15_white = make_pair(0x14, 0x70);      // PAC: row 15, column 0

// A character of the basic set, sent as one byte.
struct BasicCode {
    uint8_t code = 0;
    friend bool operator==(const BasicCode&, const BasicCode&) = default;
};
// A special North American character: the pair 0x11 s.
struct SpecialCode {
    uint8_t code = 0;
    friend bool operator==(const SpecialCode&, const SpecialCode&) = default;
};
// An extended character: the pair (first, code), after a basic `fallback` that a decoder without
// the extended set shows in its place (the extended character overwrites it where it is known).
struct ExtendedCode {
    uint8_t first = 0;  // 0x12 or 0x13
    uint8_t code = 0;
    uint8_t fallback = 0;
    friend bool operator==(const ExtendedCode&, const ExtendedCode&) = default;
};

using Cea608Code = std::variant<BasicCode, SpecialCode, ExtendedCode>;

// What a character is sent as; a character CEA-608 cannot show is the basic question mark.
Cea608Code cea608_code(char32_t c);

}  // namespace tandra::output
