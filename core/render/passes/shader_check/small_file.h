#pragma once
// Reading a shader or layout file a user named: opened without blocking (a FIFO never waits for
// a writer), regular files only (not /dev/zero), and no larger than a limit, so a bad name costs
// a message, never a stalled thread or an exhausted memory.

#include <cstddef>
#include <string>

#include "base/error.h"

namespace tandra::render {

inline constexpr size_t shader_file_limit = 1024 * 1024;

// The file's bytes, or why not: the system's text, "it isn't a regular file" or "it's larger
// than N bytes".
Result<std::string> read_small_regular_file(const std::string& path, size_t limit);

}  // namespace tandra::render
