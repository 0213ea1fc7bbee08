#pragma once
// The output side's diagnostic lines: one line each on standard error, with the caller's tag in
// front ("[tandra-record] ", "[tandra-x264] ", "[tandra-live] "). Nothing reads them back.

#include <string_view>

namespace tandra::output {

// Writes the text and a line break in one write, so lines from several threads never interleave.
void record_log(std::string_view line);

}  // namespace tandra::output
