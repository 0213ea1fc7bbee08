#pragma once
// The key that finds a proxy copy again from the clip's content: 24 hexadecimal digits of a
// SHA-256 digest over the length and at most 24 MiB of the file, then "-" and the length.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace tandra {

std::expected<std::string, std::error_code> proxy_file_key(const std::filesystem::path& clip);

// Deletes the oldest ".mkv" files (then the shortest, then by path) while the folder holds more
// than `limit` bytes, never `keep`; gives the bytes removed.
uint64_t trim_proxy_folder(const std::filesystem::path& folder, uint64_t limit,
                           const std::filesystem::path& keep);

}  // namespace tandra
