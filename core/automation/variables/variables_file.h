#pragma once
// The file that keeps the session variables across restarts: "variables.json" in the data folder,
// one JSON object of name: value texts in name order, two spaces of indentation. It is replaced
// whole through "variables.json.tmp", flushed before the rename, so a crash mid-write leaves the
// previous file, never half of a new one.

#include <expected>
#include <filesystem>
#include <string>

#include "automation/variables/session_variables.h"

namespace tandra {

inline constexpr const char* variables_file_name = "variables.json";

// The file's text for `variables`.
std::string variables_file_text(const SessionVariables& variables);

// The variables of folder/"variables.json"; none stored (an empty set) when there is no such
// file. A file that can't be read, is not a JSON object of texts, or holds a name, value or count
// the store would refuse gives an error naming the file and what is wrong with it.
std::expected<SessionVariables, std::string> read_variables_file(
    const std::filesystem::path& folder);

// Makes the folder when missing and replaces folder/"variables.json"; on failure the old file
// is left as it was and the error says which step failed.
std::expected<void, std::string> write_variables_file(const std::filesystem::path& folder,
                                                      const SessionVariables& variables);

}  // namespace tandra
