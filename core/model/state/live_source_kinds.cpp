#include "model/state/live_source_kinds.h"

#include <algorithm>
#include <iterator>

#include "model/state/model_state.h"

namespace tandra {

bool source_kind_is_live(std::string_view type_id) {
    constexpr std::string_view live[] = {
        "tandra.ndi",     "tandra.chat",         "tandra.spout",
        "tandra.media",   "tandra.camera",       "tandra.browser",
        "tandra.game_capture", "tandra.window_capture", "tandra.display_capture"};
    if (std::find(std::begin(live), std::end(live), type_id) != std::end(live)) {
        return true;
    }
    constexpr std::string_view plugin = "plugin.";
    if (!type_id.starts_with(plugin)) {
        return false;
    }
    const std::string_view rest = type_id.substr(plugin.size());
    const size_t slash = rest.find('/');
    return slash != std::string_view::npos && slash > 0 && slash + 1 < rest.size();
}

bool source_type_is_capture(std::string_view type_id) {
    return type_id == "tandra.ndi" || type_id == "tandra.spout" || type_id == "tandra.camera" ||
           type_id == "tandra.game_capture";
}

bool is_capture_source(const ModelState& state, const Uuid& id) {
    const auto* source = state.sources.find(id);
    return source != nullptr && source_type_is_capture((*source)->type_id);
}

}  // namespace tandra
