#pragma once
// A preset package dropped on the studio: opened and checked, every object given a fresh id, its
// references by name bound to what the collection has, its media unpacked into the collection's
// media folder, and the edit that adds it handed back. The model is not changed here: the caller
// applies the commands as one transaction.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "bundle/media/unpack_room.h"
#include "bundle/package/package_error.h"
#include "bundle/records/documents/manifest.h"
#include "bundle/records/documents/preset_doc.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"

namespace tandra::bundle {

struct PresetImportOptions {
    std::filesystem::path collection_folder;
    std::optional<std::filesystem::path>
        media_folder{};           // the collection folder's "media" when absent
    std::optional<Uuid> scene{};  // where the preset's layer goes
    // Asked before anything is written: a package whose media don't fit is refused.
    FreeSpace free_space = free_space_at;
};

struct PresetImport {
    std::string name;
    std::string label;
    std::vector<Command> commands;
    std::vector<LeftOut> left_out;
    std::vector<std::string> notes;
    Uuid root;
    uint64_t files = 0;
    uint64_t bytes = 0;
    PresetKind kind = PresetKind::source;
};

// A fresh id for every id the document defines, as id texts: each source and its filters, each
// scene, its filters and its layouts' layers with their framings, the layer with its framings,
// each rule and each detector.
std::map<std::string, std::string> renewal_table(const PresetDoc& doc);

// Media files it unpacked stay only when it succeeds.
std::expected<PresetImport, PackageError> import_preset_package(
    const std::filesystem::path& package_path, const ModelState& state,
    const PresetImportOptions& options);

}  // namespace tandra::bundle
