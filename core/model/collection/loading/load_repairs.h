#pragma once
// The edits made to a collection read from a file before anyone sees it: settings that an
// earlier import of another program's files got wrong. Each is one system transaction.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_state.h"

namespace tandra {

struct LoadRepair {
    Transaction transaction;      // never empty
    std::vector<std::string> lines;  // for the standard error stream, one per command
};

// Canvases whose stored frame rate has a zero denominator, which no edit could set: the main
// canvas takes the default rate and the others the main one, labelled "Frame rates repaired".
std::optional<LoadRepair> frame_rate_repair(const ModelState& state);

// The camera settings taken from misread video-device values, labelled "Capture sizes
// repaired"; none when there is nothing to repair.
std::optional<LoadRepair> capture_size_repair(const ModelState& state);

// Web pages that another program played to the speakers, labelled "Web page sound": each goes on
// the mixer without monitoring, and one that looks silent is marked "No audio".
std::optional<LoadRepair> web_page_sound_repair(const ModelState& state);

// Sources whose stored gain, pan, sync offset, monitor sends or viewer volume lie outside what an
// edit sets (from a file written by hand or by another program) take the nearest value an edit
// could set, labelled "Audio settings repaired".
std::optional<LoadRepair> audio_settings_repair(const ModelState& state);

// Cameras without a "layout_size" or a "capture_resolution" take what the camera of the same
// name had in the OBS collection named like this one (`collection_name`, the folder's last
// component) in OBS's scenes folder, labelled "Capture layout sizes". No such file, a file that
// does not read, or no camera that needs it: none.
std::optional<LoadRepair> capture_layout_repair(const ModelState& state,
                                                std::string_view collection_name,
                                                const std::filesystem::path& obs_scenes_folder);

}  // namespace tandra
