#pragma once
// Which sources have a runtime at all (the live kinds), which step a live source runs each
// frame, and how its picture holds alpha.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/state/live_source_kinds.h"

namespace tandra::render {

// "plugin." followed by a plug-in id, "/" and a kind, both non-empty.
bool is_plugin_source_type(std::string_view type_id);
// The kinds whose pictures arrive continuously; no other source ever gets a runtime. The model
// keeps the one list, so a projector, a switcher and the source pass agree on it.
using tandra::source_kind_is_live;

enum class SourceStep : uint8_t {
    Ndi,
    Spout,
    KeptOnly,       // excluded from this pass: the runtime is only kept
    SharedPicture,  // a camera showing the picture of the camera that owns its device
    Camera,
    WebPage,
    Capture,
    Plugin,
    Chat,
    Media,
};

// For a live kind; the first match of the dispatch order wins.
SourceStep source_step_for(std::string_view type_id, bool excluded, bool shares_device);

// 0 straight, 1 premultiplied, 2 opaque. `alpha_text` is the "alpha" property when it is a text.
uint8_t picture_alpha_mode(bool no_alpha, const std::optional<std::string>& alpha_text,
                           std::string_view type_id);

}  // namespace tandra::render
