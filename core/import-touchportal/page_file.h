#pragma once
// A page file read whole for the import: only a regular file of at most 64 MiB is read, so a
// stranger's path to a device or a pipe cannot hang or flood the studio.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace tandra::touchportal {

inline constexpr uintmax_t largest_page_file = uintmax_t{64} << 20;

// The file's text, or "can't read <path>: <why>".
std::expected<std::string, std::string> read_page_file(const std::filesystem::path& path);

}  // namespace tandra::touchportal
