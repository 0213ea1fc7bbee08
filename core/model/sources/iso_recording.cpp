#include "model/sources/iso_recording.h"

#include <algorithm>
#include <array>

#include "model/records/values/property_bag.h"

namespace tandra {

namespace {

constexpr std::array<std::string_view, 8> capable_types = {
    "tandra.ndi",    "tandra.media",        "tandra.spout",          "tandra.camera",
    "tandra.browser", "tandra.game_capture", "tandra.window_capture", "tandra.display_capture"};

bool flag(const PropertyBag& props, std::string_view name) {
    const bool* value = property_if<ValueKind::bool_>(props, name);
    return value != nullptr && *value;
}

}  // namespace

bool iso_capable_type(std::string_view type_id) {
    return type_id.starts_with("plugin.") || std::ranges::find(capable_types, type_id) !=
                                                 capable_types.end();
}

IsoRecordingSettings iso_recording_settings(const Source& source) {
    return {.iso_record = flag(source.props, "iso_record") && iso_capable_type(source.type_id),
            .iso_audio = flag(source.props, "iso_audio"),
            .iso_cap_canvas = flag(source.props, "iso_cap_canvas")};
}

}  // namespace tandra
