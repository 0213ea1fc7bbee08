#pragma once
// A log's text as an upload sends it: whole when it fits the budget, else its first lines and its
// last lines around a marker that says how much was left out. Only the two slices sent are read
// from the file.

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/error.h"

namespace tandra {

inline constexpr uint64_t log_head_limit = 262144;
inline constexpr uint64_t log_marker_allowance = 128;

// "12 KB" below 1 MiB (rounded up), else "3.4 MB".
std::string left_out_size_text(uint64_t bytes);

// The body text for `budget` bytes, invalid UTF-8 as U+FFFD; a failed read is the system's text.
Result<std::string> log_body_text(const std::filesystem::path& path, uint64_t budget);

}  // namespace tandra
