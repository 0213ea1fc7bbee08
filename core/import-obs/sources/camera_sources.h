#pragma once
// OBS video capture devices as cameras of ours: the device they open, the capture mode OBS had
// chosen, and the key by which several OBS sources of one device are told to be one camera.

#include <optional>
#include <string>

#include "import-obs/source_turn.h"

namespace tandra {

struct CameraDevice {
    std::string key;    // the same text for every OBS source that opens this device
    std::string label;  // the device as the report names it
    friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

// Writes the camera's properties; the device, or none for another kind or one without an id.
std::optional<CameraDevice> convert_camera_source(SourceTurn& turn);

}  // namespace tandra
