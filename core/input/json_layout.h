#pragma once
// The JSON form of input overlay layouts. An entry of "elements" that can't be used is left out
// and counted; only a text that isn't JSON, or a root without an "elements" array, fails.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "input/overlay_layout.h"
#include "json/value.h"

namespace tandra::input {

// "This isn't an input overlay layout (<the JSON reader's description>)" or "This layout has no
// elements".
std::expected<OverlayLayout, std::string> read_json_layout(std::string_view text);

// The member as a number: a JSON number, true (1), false (0), or a text that trimmed of white
// space reads as a decimal number (the infinity and NaN spellings too). Present false otherwise.
std::pair<bool, double> json_number_member(const json::Value& value, std::string_view member);

// A text that, trimmed of white space, is a decimal number (sign, digits, point, exponent; the
// infinity and NaN spellings too).
std::optional<double> decimal_number(std::string_view text);

// A decimal value as an integer: truncated toward zero, NaN 0, saturated at the 64-bit limits.
int64_t truncated_integer(double value);

}  // namespace tandra::input
