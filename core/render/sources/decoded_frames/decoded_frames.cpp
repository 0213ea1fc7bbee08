#include "render/sources/decoded_frames/decoded_frames.h"

namespace tandra::render {

std::optional<AutoKey> auto_key_of_source(
    const ModelState& snapshot, const Uuid& source,
    const std::function<const AutoKeySample*(const Uuid&)>& live_key,
    const std::map<std::string, AutoKey, std::less<>>& picture_keys,
    const std::function<bool(const Source&)>& is_live,
    const std::function<std::optional<std::string>(const Source&)>& pick_image_file) {
    const auto* found = snapshot.sources.find(source);
    if (found == nullptr) {
        return std::nullopt;
    }
    if (is_live && is_live(**found)) {
        const AutoKeySample* sample = live_key ? live_key(source) : nullptr;
        return sample != nullptr ? sample->key : std::nullopt;
    }
    const std::optional<std::string> path =
        pick_image_file ? pick_image_file(**found) : std::nullopt;
    if (!path) {
        return std::nullopt;
    }
    const auto key = picture_keys.find(*path);
    return key == picture_keys.end() ? std::nullopt : std::optional(key->second);
}

}  // namespace tandra::render
