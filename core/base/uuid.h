#pragma once
// 16-byte ids and their text forms.

#include <array>
#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tandra {

// Ordered by its bytes, which is also the order of its text.
struct Uuid {
    std::array<uint8_t, 16> bytes{};

    auto operator<=>(const Uuid&) const = default;
    bool is_nil() const;
};

// Reads the four standard spellings: 32 bare hexadecimal digits; 36 characters hyphenated
// 8-4-4-4-12; that form in braces; that form after "urn:uuid:" (the prefix in any case). Digits
// in either case. Fails with "UUID parsing failed: " and the reason: "invalid character: found `c`
// at N" (N counted from 1 over the whole text), "invalid group count: expected 5, found N",
// "invalid group length in group G: expected L, found M" (G from 1), "invalid length: found N",
// or "non-UTF8 input".
std::expected<Uuid, Error> parse_uuid(std::string_view text);
// The UUID the text spells, else nothing.
std::optional<Uuid> parse_uuid_opt(std::string_view text);
// Exactly 16 raw bytes; otherwise "UUID parsing failed: invalid length: expected 16 bytes,
// found N".
std::expected<Uuid, Error> uuid_from_bytes(std::span<const uint8_t> bytes);

// 36 characters, lower-case, hyphenated.
void append_uuid(std::string& out, const Uuid& id);
std::string uuid_text(const Uuid& id);

}  // namespace tandra
