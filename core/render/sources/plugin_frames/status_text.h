#pragma once
// The texts a plug-in layer shows over its placeholder while no frames flow.

#include <string>
#include <string_view>

#include "render/sources/plugin_frames/instance_status.h"

namespace tandra::render::plugin_frames {

// The plug-in id's part after its last ".", or the whole id when it has none.
std::string_view plugin_display_name(std::string_view plugin_id);

// The text for an instance that is not running or has not told its frame size yet.
std::string plugin_status_text(std::string_view plugin_id, const InstanceStatus& status);

inline constexpr const char* no_plugin_host_text =
    "Plugins can't run in this Studio (no plugin host)";

}  // namespace tandra::render::plugin_frames
