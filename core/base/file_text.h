#pragma once
// A whole file read into memory without exceptions. The standard streams' buffer throws from a
// failed read (a /proc file of a process that exited in between gives ESRCH, a directory gives
// EISDIR) when the file is read through stream-buffer iterators, which ends the program; this
// says "no text" instead.

#include <filesystem>
#include <optional>
#include <string>

namespace tandra {

// The file's bytes, or nothing when it can't be opened or a read fails part way.
std::optional<std::string> read_file_text(const std::filesystem::path& path);

}  // namespace tandra
