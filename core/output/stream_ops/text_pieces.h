#pragma once
// Copies out of texts the caller owns: the lines of a log queue after the first few, and the
// pieces of a text between given byte offsets.

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::output {

// The lines after the first `skip`, oldest first; none when `skip` reaches the queue's length.
std::vector<std::string> recent_lines_from(const std::deque<std::string>& lines, size_t skip);

// Piece k runs from boundary k to boundary k + 1, the last one to the end of the text; empty
// pieces are left out. The boundaries lie within the text and never decrease.
std::vector<std::string> split_at_boundaries(std::string_view text,
                                             std::span<const size_t> boundaries);

}  // namespace tandra::output
