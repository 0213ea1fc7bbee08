#pragma once
// Reading a small text file that someone else wrote: only a regular file, and never more than
// a limit, so a shortcut pointing at a device, a pipe or a huge file costs nothing.

#include <cstddef>
#include <optional>
#include <string>

namespace tandra::audio {

inline constexpr std::size_t max_shortcut_bytes = 1 << 20;
inline constexpr std::size_t max_user_dirs_bytes = 64 << 10;

// The whole file, or none when it is not a regular file, cannot be read or is larger than
// `limit` bytes.
std::optional<std::string> read_bounded_file(const std::string& path, std::size_t limit);

}  // namespace tandra::audio
