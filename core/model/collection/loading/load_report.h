#pragma once
// What opening a folder found, in the two forms it is told: the load report the state answer
// carries as "loaded_from", and the line written when "collection.json" itself was unreadable.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/collection/collection_storage.h"

namespace tandra {

// The report of a collection made from nothing (not JSON).
inline constexpr std::string_view new_collection_report = "new";

// {"from":"primary"|"backup"|"autosave","path"?,"recovered"?:{"corrupt_copy","error"},
// "repairs"?:[line...]}, members in byte order of their names; "repairs" only when reading
// mended something.
std::string load_report_json(const LoadedCollection& loaded);

// "[tandra] collection.json couldn't be read (...); opened from ...; the unreadable file is at
// ..." for a collection opened from a fallback; none when the main file was read. The line is
// already safe to log: write it with write_escaped_diagnostic_line.
std::optional<std::string> recovery_line(const LoadedCollection& loaded);

// A path's bytes as text, with bytes that are not UTF-8 shown as U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace tandra
