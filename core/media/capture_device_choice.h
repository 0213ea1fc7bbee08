#pragma once
// Which present capture device a camera source opens: the device identities of the listing, the
// identity to look for when a source has only a device text, and the device the model's resolver
// settles on for a stored identity, or the sentence that says why there is none.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "media/devices/capture_devices.h"
#include "model/devices/device_identity.h"

namespace tandra {

// Class "video", back end "v4l2", the path as id and the name, with what the device tree told:
// vendor and product ids, serial, model and the place the device is plugged in.
DeviceIdentity capture_device_identity(const CaptureDevice& device);

// The identity to look for when a source has a device text (a path or a name) and an optional
// path hint but no usable stored identity. A text that names no present device gives a bare
// identity with an empty back end. A present device's stable id is kept only when the text (or
// the hint) is its path: a name alone may fit a different device of the same kind.
DeviceIdentity identity_for_device_text(std::string_view text, std::optional<std::string_view> hint,
                                        const std::vector<CaptureDevice>& devices);

// The present device the source should open, or the resolver's sentence for why there is none
// (not connected, two identical ones, in use by another source). `open_elsewhere` holds the
// paths other sources have open.
Result<CaptureDevice> device_to_open(const Uuid& source, const DeviceIdentity& stored,
                                     const std::vector<CaptureDevice>& devices,
                                     std::span<const std::string> open_elsewhere);

}  // namespace tandra
