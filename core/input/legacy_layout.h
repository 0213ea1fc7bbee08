#pragma once
// The older key-value form of input overlay layouts: one "key = value" a line describing a fixed
// keyboard, mouse or game-pad layout, from which the elements are made.

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "input/overlay_layout.h"

namespace tandra::input {

using LegacyValues = std::map<std::string, std::string, std::less<>>;

// The lines' pairs (blank lines, "#" lines and lines without "=" skipped; a leading "<digits>_"
// dropped from a key; a later key replaces an earlier one).
LegacyValues legacy_values(std::string_view text);

// The value as a decimal number truncated toward zero; 0 when missing or not a number.
int64_t legacy_int(const LegacyValues& values, std::string_view key);
// "true", "TRUE", "True" or "1".
bool legacy_bool(const LegacyValues& values, std::string_view key);
// The value split at "," with each item trimmed; at least one item.
std::vector<std::string> legacy_list(const LegacyValues& values, std::string_view key);
// Items 0 and 1 (item 0 again for a one-item list) as truncated numbers.
std::array<float, 2> legacy_pair(const LegacyValues& values, std::string_view key);

// "This isn't an input overlay layout" when no line gives a pair, or "This input overlay
// layout's type (<n>) isn't a keyboard, mouse or controller".
std::expected<OverlayLayout, std::string> read_legacy_layout(std::string_view text);

// Keyboards read at most this many keys (a larger count would only repeat the lists' last items).
inline constexpr int64_t legacy_key_limit = 4096;

}  // namespace tandra::input
