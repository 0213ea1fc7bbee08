#pragma once
// The collection folder on disk: "collection.json" written so that a crash or a full disk never
// leaves a half-written file in its place, the previous file kept as ".bak", rolling autosave
// copies, and opening that falls back from a damaged file to the backup and then to the newest
// readable autosave, moving the damaged file aside instead of overwriting it.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/collection/collection_file_error.h"
#include "model/state/model_state.h"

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
    std::vector<std::string> repairs;  // what reading mended, one line each
};

// The system calls a save goes through. Tests swap one for a stand-in that fails, to show that
// the previous file survives; everything else uses system_storage_calls().
struct StorageCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
};
const StorageCalls& system_storage_calls();

// Writes the main file through "collection.json.tmp" (flushed), keeping the old one as the
// backup, and flushes the folder after each rename. A state whose text would not read back is
// refused before anything is written.
std::expected<void, CollectionFileError> write_collection(
    const std::filesystem::path& folder, const ModelState& state,
    const StorageCalls& calls = system_storage_calls());

// Writes "autosave/collection-<seconds>.json" and answers its path. `written_here` lists the
// autosaves this session wrote, oldest first; the oldest of them go while there are more than
// ten. Autosaves of earlier sessions are never removed.
std::expected<std::filesystem::path, CollectionFileError> write_autosave(
    const std::filesystem::path& folder, const ModelState& state,
    std::vector<std::filesystem::path>& written_here);

// The autosaves of the folder, "collection-<digits>.json" only, oldest (smallest number) first;
// empty when the folder can't be read.
std::vector<std::filesystem::path> list_autosaves(const std::filesystem::path& autosave_folder);

// The main file, else its backup, else the newest readable autosave. A main file whose content
// is damaged is moved aside as "collection.json.corrupt-<seconds>"; one that can't be read at
// all stays and fails the load. NotFound only for a folder with none of these files.
std::expected<LoadedCollection, CollectionFileError> load_collection(
    const std::filesystem::path& folder);

// load_collection without the report; a damaged main file is moved aside all the same.
std::expected<ModelState, CollectionFileError> load_collection_state(
    const std::filesystem::path& folder);

}  // namespace tandra
