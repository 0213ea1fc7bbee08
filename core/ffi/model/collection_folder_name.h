#pragma once
// The folder a named scene collection is kept in, under the data folder's "collections".

#include <string>
#include <string_view>

namespace tandra {

inline constexpr std::string_view default_collection_name = "default";

// The name with every character that is neither a letter nor a number (Unicode) nor "_" made
// "-", one for one: case kept, runs of "-" kept, nothing trimmed. A name that would give an
// empty folder name, "." or ".." gives the folder name of "default".
std::string collection_folder_name(std::string_view name);

}  // namespace tandra
