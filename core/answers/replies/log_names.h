#pragma once
// How core values are named inside diagnostic lines. Paths are quoted with every character that
// could break or forge a line escaped, so a crafted file name cannot write a second log line.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "answers/replies/preview_target.h"

namespace tandra {

// How a request to end a YouTube broadcast went.
enum class BroadcastEnd : uint8_t { completed, deleted, already_over };

// The file an open collection came from.
struct LoadedFromPrimary {};
struct LoadedFromBackup {};
struct LoadedFromAutosave {
    std::filesystem::path path;
};
using LoadedFrom = std::variant<LoadedFromPrimary, LoadedFromBackup, LoadedFromAutosave>;

// Main, Vertical, Studio, Projector(3).
void append_preview_target_log_name(std::string& out, const PreviewTarget& target);
// Completed, Deleted, AlreadyOver.
void append_broadcast_end_log_name(std::string& out, BroadcastEnd end);
// Primary, Backup, Autosave("...").
void append_loaded_from_log_name(std::string& out, const LoadedFrom& from);
// None, Some("...").
void append_optional_path_log_name(std::string& out, const std::optional<std::filesystem::path>& path);

// The path between double quotes: a backslash doubled, a double quote after a backslash, tab,
// carriage return, line feed and NUL as \t \r \n \0, any other character that does not print
// (controls, line and paragraph separators, format characters) as \u{hex}, and a byte that is not
// part of UTF-8 as \x followed by two hex digits. Hex digits are lower-case.
void append_quoted_path(std::string& out, const std::filesystem::path& path);

}  // namespace tandra
