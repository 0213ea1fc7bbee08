#include "render/frame/source_pass/source_kinds.h"

namespace tandra::render {

bool is_plugin_source_type(std::string_view type_id) {
    constexpr std::string_view prefix = "plugin.";
    if (!type_id.starts_with(prefix)) {
        return false;
    }
    const std::string_view rest = type_id.substr(prefix.size());
    const size_t slash = rest.find('/');
    return slash != std::string_view::npos && slash > 0 && slash + 1 < rest.size();
}

SourceStep source_step_for(std::string_view type_id, bool excluded, bool shares_device) {
    if (type_id == "tandra.ndi") {
        return SourceStep::Ndi;
    }
    if (type_id == "tandra.spout") {
        return SourceStep::Spout;
    }
    if (excluded) {
        return SourceStep::KeptOnly;
    }
    if (type_id == "tandra.camera") {
        return shares_device ? SourceStep::SharedPicture : SourceStep::Camera;
    }
    if (type_id == "tandra.browser") {
        return SourceStep::WebPage;
    }
    if (type_id == "tandra.game_capture" || type_id == "tandra.window_capture" ||
        type_id == "tandra.display_capture") {
        return SourceStep::Capture;
    }
    if (is_plugin_source_type(type_id)) {
        return SourceStep::Plugin;
    }
    if (type_id == "tandra.chat") {
        return SourceStep::Chat;
    }
    return SourceStep::Media;
}

uint8_t picture_alpha_mode(bool no_alpha, const std::optional<std::string>& alpha_text,
                           std::string_view type_id) {
    if (no_alpha) {
        return 2;
    }
    if (alpha_text) {
        if (*alpha_text == "opaque") {
            return 2;
        }
        if (*alpha_text == "premultiplied") {
            return 1;
        }
    }
    if (type_id == "tandra.browser" || is_plugin_source_type(type_id)) {
        return 1;
    }
    return 0;
}

}  // namespace tandra::render
