#pragma once
// The descriptive properties of a capture device's node and the names shown for the device.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/devices/device_identity.h"
#include "model/devices/device_tree.h"

namespace tandra {

// (label, value) pairs in a fixed order: "friendly name", "bus-reported", "model",
// "manufacturer", "hardware ids"; only the properties that read and are not blank, so at most
// five. Empty for a path that names no device instance or whose node is not found.
using DeviceProperties = std::vector<std::pair<std::string, std::string>>;
DeviceProperties read_device_properties(std::string_view device_path, const DeviceTree& tree);

// The friendly name (else the trimmed fallback), with the model or bus-reported description in
// parentheses when it adds something: "Capture Device (Studio Cam 2)".
std::string device_display_name(const DeviceProperties& properties, std::string_view fallback);

// The display name and " · VVVV:PPPP" when the USB (or PCI) ids are known; without them the
// display name only when it says more than the device's own name, else the empty text.
std::string device_label(const DeviceIdentity& identity, const DeviceProperties& properties);

}  // namespace tandra
