#pragma once
// A whole file read into memory without exceptions, and one written whole or not at all. The standard streams' buffer throws from a
// failed read (a /proc file of a process that exited in between gives ESRCH, a directory gives
// EISDIR) when the file is read through stream-buffer iterators, which ends the program; this
// says "no text" instead.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <expected>
#include <string>
#include <string_view>

namespace tandra {

// The file's bytes, or nothing when it can't be opened or a read fails part way.
std::optional<std::string> read_file_text(const std::filesystem::path& path);

// Why read_regular_file gave no text.
struct RegularFileError {
    enum class Kind : uint8_t { system, not_regular, too_large };
    Kind kind = Kind::system;
    std::string system_text;  // for `system`: the system's words for the error
};

// The bytes of a regular file of at most `most_bytes`, for a file a stranger may name: it is
// opened without waiting, so a named pipe is refused instead of blocking, a device or folder is
// refused, and a file larger than the bound (or growing past it while read) is refused.
std::expected<std::string, RegularFileError> read_regular_file(const std::filesystem::path& path,
                                                                uintmax_t most_bytes);

// Makes the missing folders, writes the bytes to the path with ".tmp" added and renames that
// over the path. The error says which step failed; a temporary file a failed rename leaves
// stays where it is.
std::expected<void, std::string> save_file_atomically(const std::filesystem::path& path,
                                                      std::string_view bytes);

}  // namespace tandra
