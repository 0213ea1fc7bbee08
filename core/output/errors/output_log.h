#pragma once
// The output side's diagnostic lines: one line each on standard error, with the caller's tag in
// front ("[tandra-record] ", "[tandra-x264] ", "[tandra-live] ", "[tandra-out] "). The last 512
// are kept for the studio's diagnostics.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::output {

inline constexpr size_t kept_output_lines = 512;

// Writes the text and a line break in one write, so lines from several threads never interleave,
// and keeps it among the last lines, dropping the oldest.
void log_output_line(std::string_view line);

// The kept lines, oldest first.
std::vector<std::string> recent_output_lines();

}  // namespace tandra::output
