#pragma once
// The automatic key the program clock reads for a source: a live source's last analysis of its
// frames, or the key found with the decoded picture a picture source shows.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/sources/decoded_frames/auto_key_sampling.h"

namespace tandra::render {

// What the program clock reads of a source's automatic key: a live source's last analysis, or
// the key found with the decoded picture a picture source shows now (by its file's path).
std::optional<AutoKey> auto_key_of_source(
    const ModelState& snapshot, const Uuid& source,
    const std::function<const AutoKeySample*(const Uuid&)>& live_key,
    const std::map<std::string, AutoKey, std::less<>>& picture_keys,
    const std::function<bool(const Source&)>& is_live,
    const std::function<std::optional<std::string>(const Source&)>& pick_image_file);

}  // namespace tandra::render
