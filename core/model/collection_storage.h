#pragma once
// The collection folder on disk: "collection.json" written so that a crash or a full disk never
// leaves a half-written file in its place, the previous file kept as ".bak", rolling autosave
// copies, and opening that falls back from a damaged file to the backup and then to the newest
// readable autosave, moving the damaged file aside instead of overwriting it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/collection_file_error.h"
#include "model/model_state.h"

namespace tandra {

inline constexpr std::string_view collection_file_name = "collection.json";
inline constexpr size_t autosaves_kept = 10;

namespace recovery_sources {
struct Backup {
    friend bool operator==(const Backup&, const Backup&) = default;
};
struct Autosave {
    std::filesystem::path path;
    friend bool operator==(const Autosave&, const Autosave&) = default;
};
}  // namespace recovery_sources
using RecoverySource = std::variant<recovery_sources::Backup, recovery_sources::Autosave>;

// The main file existed but could not be loaded.
struct CorruptNote {
    std::string error;                               // the failure's display text
    std::optional<std::filesystem::path> moved_to;  // none: moving it aside failed
};

struct LoadedCollection {
    ModelState state;
    std::optional<RecoverySource> recovered_from;  // none: the main file itself was loaded
    std::optional<CorruptNote> corrupt;
};

// Writes the main file through "collection.json.tmp" (flushed), keeping the old one as the backup.
std::expected<void, CollectionFileError> write_collection(const std::filesystem::path& folder,
                                                          const ModelState& state);

// Writes "autosave/collection-<seconds>.json" and keeps the newest ten; answers its path.
std::expected<std::filesystem::path, CollectionFileError> write_autosave(
    const std::filesystem::path& folder, const ModelState& state);

// Every "*.json" file of the folder, oldest name first; empty when the folder can't be read.
std::vector<std::filesystem::path> list_autosaves(const std::filesystem::path& autosave_folder);

std::expected<LoadedCollection, CollectionFileError> load_collection(
    const std::filesystem::path& folder);

// load_collection without the report; a damaged main file is moved aside all the same.
std::expected<ModelState, CollectionFileError> load_collection_state(
    const std::filesystem::path& folder);

}  // namespace tandra
