#pragma once
// Bytes as lower-case hexadecimal text and back: keys, digests and ids of the remote link.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra {

// Two lower-case hex digits a byte, in order.
std::string hex_lower(std::span<const uint8_t> bytes);

// Each pair of hex digits (either case) as a byte, first digit high; nothing when a pair is not
// two hex digits or a digit is left over.
std::optional<std::vector<uint8_t>> hex_to_bytes(std::string_view text);

// The text without Unicode white space at either end, decoded as hex, when it gives exactly 32
// bytes.
std::optional<std::array<uint8_t, 32>> hex_to_key32(std::string_view text);

}  // namespace tandra
