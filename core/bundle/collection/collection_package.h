#pragma once
// Scene collections as packages: the open collection written as one with its media, a package
// unpacked into a new collection folder beside the others, and the unpacking both that and a
// backup's restore share. A failed import leaves nothing behind.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bundle/media/unpack_room.h"
#include "bundle/package/opened_package.h"
#include "bundle/package/package_error.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::bundle {

struct CollectionExportOptions {
    std::string name;
    std::vector<std::string> forbidden{};  // saved keys and passwords no file may hold
    std::optional<std::string> description{};
    std::optional<std::filesystem::path> preview{};  // a PNG stored as "preview.png"
};

struct CollectionExport {
    std::filesystem::path path;
    uint64_t bytes = 0;
    uint64_t scenes = 0;
    uint64_t sources = 0;  // those without an owner
    uint64_t media_files = 0;
    uint64_t media_bytes = 0;
    std::vector<LeftOut> left_out;
};

struct CollectionImportOptions {
    std::filesystem::path collections_folder;
    std::optional<std::filesystem::path> media_folder{};  // the new folder's "media" when absent
    std::optional<std::string> name{};
    // Asked before anything is written: a package whose listed files don't fit is refused.
    FreeSpace free_space = free_space_at;
};

struct CollectionImport {
    std::filesystem::path dir;
    std::string name;
    uint64_t scenes = 0;
    uint64_t sources = 0;
    uint64_t files = 0;
    uint64_t bytes = 0;
    std::filesystem::path media_dir;
    std::vector<LeftOut> left_out;
    std::vector<std::string> notes;
    std::optional<uint32_t> upgraded_from;
    SignatureState signature;
};

struct UnpackedCollection {
    ModelState state;
    uint64_t files = 0;
    uint64_t bytes = 0;
    std::vector<std::string> notes;
};

std::expected<CollectionExport, PackageError> export_collection_package(
    const ModelState& state, const std::filesystem::path& destination,
    const CollectionExportOptions& options);

std::expected<CollectionImport, PackageError> import_collection_package(
    const std::filesystem::path& package_path, const CollectionImportOptions& options);

// Refuses a folder that exists (made here at once, so a folder made beside it at the same time
// is never taken over); on any failure removes the media it wrote and the folder.
std::expected<UnpackedCollection, PackageError> unpack_collection(
    OpenedPackage& package, json::Value document, const std::filesystem::path& folder,
    const std::filesystem::path& media_folder, bool keep_outside);

// The sources of a state that no node owns.
uint64_t unowned_sources(const ModelState& state);

// The answers of the package entry.
json::Value collection_export_to_json(const CollectionExport& result);
json::Value collection_import_to_json(const CollectionImport& result);
json::Value left_out_to_json(const std::vector<LeftOut>& left_out);

}  // namespace tandra::bundle
