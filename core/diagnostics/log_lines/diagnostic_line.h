#pragma once
// Lines for the standard error stream. Names and paths in them come from collection files and
// folders, so control characters are escaped: a crafted name cannot forge further lines or drive
// the terminal. A failed write is ignored: a closed or full stream never ends the process.

#include <string>
#include <string_view>

namespace tandra {

// The text with every control character below U+0020 and U+007F written as \n, \r, \t or
// \u00xx, and a backslash doubled; everything else unchanged.
std::string escape_for_log(std::string_view text);

// Writes the escaped text and a line break in one write.
void write_diagnostic_line(std::string_view text);

// Writes a line whose parts were escaped as they were put in (quoted paths, escaped texts), and
// a line break, in one write.
void write_escaped_diagnostic_line(std::string_view line);

}  // namespace tandra
