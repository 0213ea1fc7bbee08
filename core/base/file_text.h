#pragma once
// A whole file read into memory without exceptions, and one written whole or not at all. The standard streams' buffer throws from a
// failed read (a /proc file of a process that exited in between gives ESRCH, a directory gives
// EISDIR) when the file is read through stream-buffer iterators, which ends the program; this
// says "no text" instead.

#include <filesystem>
#include <optional>
#include <expected>
#include <string>
#include <string_view>

namespace tandra {

// The file's bytes, or nothing when it can't be opened or a read fails part way.
std::optional<std::string> read_file_text(const std::filesystem::path& path);

// Makes the missing folders, writes the bytes to the path with ".tmp" added and renames that
// over the path. The error says which step failed; a temporary file a failed rename leaves
// stays where it is.
std::expected<void, std::string> save_file_atomically(const std::filesystem::path& path,
                                                      std::string_view bytes);

}  // namespace tandra
