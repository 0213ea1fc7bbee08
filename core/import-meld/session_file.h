#pragma once
// A Meld session export imported into a new collection folder: only a regular file of at most
// 64 MiB is read (a stranger's path to a device or a pipe can't hang or flood the studio), the
// session converted, and the new collection written; nothing is written when any step fails.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "import-meld/meld_report.h"

namespace tandra::meld {

inline constexpr uintmax_t largest_session_file = uintmax_t{64} << 20;

// The file's text, or "can't read <path>: <why>".
std::expected<std::string, std::string> read_session_file(const std::filesystem::path& path);

// The path unchanged when it names a regular file (or a link to one); a device, a pipe, a
// folder or nothing at all gives none.
std::optional<std::string> regular_file_at(std::string_view path);

// The session's name for the report: the file name without its last extension.
std::string session_name_of(const std::filesystem::path& path);

struct MeldImportDone {
    std::string name;
    std::string report;
    MeldAttention attention;
    std::string summary;
};

std::expected<MeldImportDone, std::string> import_meld_session_file(
    const std::filesystem::path& source, const std::filesystem::path& folder);

}  // namespace tandra::meld
