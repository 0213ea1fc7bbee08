#pragma once
// The files of per-source (ISO) recordings beside the main recording: "<stem> - <source>.mkv",
// with " (n)" when that name is taken, compared without case so no two collide on Windows either.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tandra {

// At most 120 characters, control and Windows-forbidden characters as "_", white space trimmed,
// trailing dots and spaces dropped; "Source" when nothing is left.
std::string clean_file_name_part(std::string_view name);

// One path per source name, in order, in the main recording's folder. `taken` holds lower-cased
// path texts already in use (the main recording's first) and gains each chosen one.
std::vector<std::filesystem::path> iso_recording_paths(const std::filesystem::path& main,
                                                       std::string_view stem,
                                                       std::set<std::string>& taken,
                                                       const std::vector<std::string>& names);

// The main recording's stem as the names use it, and the taken set it starts.
std::string recording_stem(const std::filesystem::path& main);
std::set<std::string> taken_paths(const std::filesystem::path& main);

// Each path as UTF-8 text, what cannot be converted as U+FFFD.
std::vector<std::string> paths_as_text(const std::vector<std::filesystem::path>& paths);

}  // namespace tandra
