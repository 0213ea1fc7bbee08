#pragma once
// An OBS scene collection file imported into a new collection folder: the file read (never
// changed, never more than a collection can be), converted, and the new collection written.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/state/model_state.h"

#include "import-obs/import_report.h"
#include "import-obs/disk/obs_profile.h"

namespace tandra {

// A larger file is refused before it is read: no collection of scenes comes near it.
inline constexpr uintmax_t largest_obs_collection_file = uintmax_t{64} << 20;

// The file's whole text; "can't read <path>: <reason>" when it can't be read or is too large.
std::expected<std::string, std::string> read_obs_collection_file(
    const std::filesystem::path& path);

// The path unchanged when it names a regular file (or a link to one), else none.
std::optional<std::string> locate_regular_file(std::string_view path);

struct ObsImportDone {
    std::string name;
    std::string report;  // the report's text, the profile's frame-rate line after it
    ObsAttention attention;
    std::string summary;
    std::optional<ObsReplayAnswer> replay;  // none without a profile or its replay keys
    bool lock_volumes = false;              // OBS kept some source's volume locked
};

// The profile's frame rate on the main canvas, when the studio can run it, and whether OBS
// let the replay buffer run; answers the report line, none when the profile names no rate.
std::optional<std::string> apply_obs_profile(ModelState& state, std::string_view basic_ini);

// Reads, converts and writes; nothing is written into `folder` unless the conversion succeeded.
// The error text is the reader's, the conversion's or the collection writer's.
std::expected<ObsImportDone, std::string> import_obs_collection_file(
    const std::filesystem::path& source, const std::filesystem::path& folder);

}  // namespace tandra
