#pragma once
// A backup of the studio's data folder as one package, and its restore: collections into fresh
// folders, theme and stream-info files only where nothing is, the settings, layout and extras
// handed back to the caller. A restore that fails half-way takes back what it wrote.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bundle/collection/collection_package.h"
#include "bundle/package/package_error.h"
#include "bundle/records/documents/manifest.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::bundle {

struct OpenCollection {
    std::filesystem::path folder;
    ModelState state;
};

struct BackupRequest {
    std::optional<OpenCollection> open{};
    std::filesystem::path data_folder;
    std::vector<std::string> forbidden{};
    std::optional<json::Value> layout{};
    std::map<std::string, json::Value> settings{};
    std::map<std::string, json::Value> extras{};
};

struct BackupSummary {
    std::filesystem::path path;
    uint64_t bytes = 0;
    std::vector<std::string> collections;
    uint64_t themes = 0;
    uint64_t media_files = 0;
    uint64_t media_bytes = 0;
    std::vector<LeftOut> left_out;
};

struct RestoreSummary {
    std::vector<std::pair<std::string, std::filesystem::path>> collections;
    std::optional<std::filesystem::path> open;
    uint64_t themes = 0;
    json::Value settings;
    json::Value layout;
    json::Value extras;
    uint64_t files = 0;
    uint64_t bytes = 0;
    std::vector<LeftOut> left_out;
    std::vector<std::string> notes;
};

// The settings without account, collection and set-up keys, and without secrets: by name, and
// inside values (members that name one, credentials inside addresses).
std::map<std::string, json::Value> portable_settings(const std::map<std::string, json::Value>& settings);

std::expected<BackupSummary, PackageError> make_backup(const BackupRequest& request,
                                                       const std::filesystem::path& destination,
                                                       const std::string& name);

// Refused before anything is written when the files it would write are larger than the free space.
std::expected<RestoreSummary, PackageError> restore_backup(const std::filesystem::path& package_path,
                                                           const std::filesystem::path& data_folder,
                                                           const FreeSpace& free_space = free_space_at);

json::Value backup_summary_to_json(const BackupSummary& summary);
json::Value restore_summary_to_json(const RestoreSummary& summary);

}  // namespace tandra::bundle
