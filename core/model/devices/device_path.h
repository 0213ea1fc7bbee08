#pragma once
// Filling a video capture device's identity from its DirectShow device path
// ("@device:pnp:\\?\usb#vid_046d&pid_0825&mi_00#6&2a8c5d7&0&0000#{65e8...}\global") and from the
// device tree. The path itself is read as plain text on every system; the tree adds what only
// the system knows (the USB device's own serial and hub port, the container id).

#include <optional>
#include <string>
#include <string_view>

#include "model/devices/device_identity.h"
#include "model/devices/device_tree.h"

namespace tandra {

// Fills vendor_id, product_id, location, serial, stable_id and instance from `identity.id`, then
// from the USB device node above the path's node (an interface node of a composite device does
// not carry the device's serial or port). A failing tree leaves the values the path gave.
void fill_from_device_path(DeviceIdentity& identity, const DeviceTree& tree);

// Sets `container` from the tree; a path that names no device instance leaves it unchanged.
void fill_container(DeviceIdentity& identity, const DeviceTree& tree);

// "USB\VID_046D&PID_0825&MI_00\6&2A8C5D7&0&0000" for the path above, in ASCII upper case; none
// for any other text.
std::optional<std::string> device_instance_id(std::string_view device_path);

// The container from a GUID text, lower-cased; the two GUIDs that Windows gives to the computer's
// own devices, or no GUID, fall back to "function:" and the upper-cased `fallback` (so each
// function of a built-in device is a container of its own), or none without a fallback.
std::optional<std::string> container_text(std::optional<std::string_view> guid,
                                          std::optional<std::string_view> fallback);

}  // namespace tandra
