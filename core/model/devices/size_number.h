#pragma once
// One side of a size written as text ("1920" of "1920x1080"): white space around it and a
// leading "+" are allowed, then only decimal digits, and the value must fit 32 bits.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tandra {

std::optional<uint32_t> parse_size_number(std::string_view text);

}  // namespace tandra
