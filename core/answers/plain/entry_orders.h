#pragma once
// Orders the core's entry code uses: the order a go-live request's destinations are handled in,
// and the case-insensitive name orders of lists of named things and files.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra {

// 0 the streaming service ("kind" "orbisk"), 1 WHIP, 2 everything else.
int destination_rank(const json::Value& destination);
// Positions of the request's destinations in the order they are handled; equal ranks keep the
// request's order.
std::vector<size_t> destination_order(const json::Array& destinations);

// Full Unicode lower case, then bytes: "apple" < "apple2" < "Zebra" < "Äpfel".
bool name_before(std::string_view a, std::string_view b);
// By the paths' file names (a path without one counts as the empty name).
bool file_name_before(const std::filesystem::path& a, const std::filesystem::path& b);
// The larger number first; the name only between equal numbers.
bool count_then_name_before(uint64_t count_a, std::string_view a, uint64_t count_b,
                            std::string_view b);

}  // namespace tandra
